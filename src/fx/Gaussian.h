#ifndef PELMORA_FX_GAUSSIAN_H
#define PELMORA_FX_GAUSSIAN_H

#include <cstdint>
#include <functional>

class Bitmap;

// The Gaussian blur in linear light that Gaussian Blur and Unsharp Mask
// share.
namespace Gaussian {
enum { MAX_RADIUS = 100, MAX_TAPS = 2 * MAX_RADIUS + 3 };
// The most pixels blur hands to emit at once.
enum { CHUNK = 512 };

// n = 2 radius + 3 integer weights, the truncation of 255 e^(-(i - b)^2 / d)
// with b = n / 2 and d = b^2 / 2 (integer division); sum is their total.
// Radius 1 gives 34 154 255 154 34, sum 631.
struct Kernel {
  int n, b, sum;
  int weight[MAX_TAPS];
  explicit Kernel(int radius);
};

// x / d for 0 <= x <= 65535 d and 1 <= d < 2^15, by one multiply: the sums
// of the blur divided by the kernel's weight sum.
struct Divider {
  uint64_t m;
  explicit Divider(int d) : m(((uint64_t)1 << 46) / (unsigned)d + 1) {}
  // With m = floor(2^46 / d) + 1 = (2^46 + e) / d, 0 < e <= d, the product
  // x m / 2^46 exceeds x / d by x e / (d 2^46) < 1 / d because x e < 2^16 d
  // 2^15 <= 2^46: never enough to reach the next multiple of d. x m stays
  // below 2^62 + 2^31.
  int operator()(uint32_t x) const { return (int)((x * m) >> 46); }
};

// Blurs the clip rectangle of bmp: the horizontal pass, reading bmp with
// the edges clamped, into a temporary image, then the vertical pass over it,
// each pass under its own progress bar for bmp's height and in row bands on
// every core. The vertical pass hands the blurred colours of each clip row y
// to emit(y, x, count, q): q[0..count - 1] (count <= CHUNK) are columns
// clip_left + x on.
// emit runs on the band's thread and may write only row y of bmp. False on
// Esc (the bar already gone); Esc in the horizontal pass comes before any
// emit. The temporary image is allocated before anything else happens
// (std::bad_alloc when it cannot be). The caller hides the bar at the end.
bool blur(
    Bitmap *bmp, int radius,
    const std::function<void(int y, int x, int count, const int *q)> &emit);
} // namespace Gaussian

#endif
