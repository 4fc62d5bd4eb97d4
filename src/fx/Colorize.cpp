#include <algorithm>

#include "app/Project.h"
#include "fx/ColorRows.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "paint/Brush.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

// Gives every pixel the brush colour's hue at its own luminance; the
// pixel's saturation, raised to at least 64, tempers the brush's.
namespace {
struct Paint {
  int h, s, v;
  // The colour for each saturation of the pixel, alpha 0.
  int colour[256];
};

int colorized(const Paint &paint, int c) {
  int h, s, v;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  // Blend::colorize at transparency 0: the colour moved to the pixel's
  // luminance, with the pixel's alpha.
  return Blend::keepLum(paint.colour[s] | (int)((unsigned)c & 0xff000000u),
                        getl(c));
}

void baselineRun(const Paint &paint, int *p, int n) {
  int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
  int lum[ColorRows::CHUNK], q[ColorRows::CHUNK];
  ColorRows::hsv(p, n, h, s, v);
  ColorRows::luminance(p, n, lum);
  for (int i = 0; i < n; i++)
    q[i] = paint.colour[s[i]];
  ColorRows::keepLum(q, lum, n);
  for (int i = 0; i < n; i++)
    p[i] = q[i] | (int)((unsigned)p[i] & 0xff000000u);
}

#ifdef PELMORA_LANES
// Blend::hsvToRgb at the paint's hue and value: each channel is the value,
// v (255 - s) / 255 or v ((65025 - s f') / 255) / 255, which of them fixed
// by the hue's sector, f' its offset in the sector or 255 less that.
LANES_TARGET void lanesRow(const Paint &paint, int *p, int n) {
  using namespace Lanes;
  const int sector = paint.h >> 8, f = paint.h & 255;
  // Which of the value (0), the third channel (1) and the least (2) each of
  // red, green and blue is, by sector (hsvToRgb's table).
  static const int role[6][3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1},
                                 {2, 1, 0}, {1, 2, 0}, {0, 2, 1}};
  const int *is = role[sector];
  const V third_f = all(sector & 1 ? f : 255 - f);
  const V value = all(paint.v), sp = all(paint.s);
  V pick[3][3];
  for (int c = 0; c < 3; c++)
    for (int k = 0; k < 3; k++)
      pick[c][k] = all(is[c] == k ? -1 : 0);
  auto rule = [&paint](int c) { return colorized(paint, c); };
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    V lo, hi, r, g, b;
    load(p + x, lo, hi);
    channels(lo, hi, r, g, b);
    const V l = luminance(r, g, b);
    const V max = _mm256_max_epu16(_mm256_max_epu16(r, g), b);
    const V min = _mm256_min_epu16(_mm256_min_epu16(r, g), b);
    const V delta = _mm256_sub_epi16(max, min);
    // The pixel's saturation 255 delta / max, at least 64; then the paint's
    // saturation tempered by it.
    const V s1 = divide(mul(delta, all(255)), _mm256_max_epu16(max, all(1)));
    const V s = _mm256_max_epu16(s1, all(64));
    const V s2 = divide(mul(s, sp), _mm256_add_epi16(s, sp));
    const V least = div255(mul(value, _mm256_sub_epi16(all(255), s2)));
    const V third = div255(
        mul(value, div255(_mm256_sub_epi16(all(65025), mul(s2, third_f)))));
    V q[3];
    for (int c = 0; c < 3; c++)
      q[c] =
          _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(value, pick[c][0]),
                                          _mm256_and_si256(third, pick[c][1])),
                          _mm256_and_si256(least, pick[c][2]));
    const V bad = keepLum(q[0], q[1], q[2], l);
    V lo2, hi2;
    pack(q[0], q[1], q[2], hi, lo2, hi2);
    store(p + x, lo2, hi2, bad, rule);
  }
  for (; x < n; x++)
    p[x] = rule(p[x]);
}
#endif
} // namespace

namespace Colorize {
void apply() {
  const int c = Project::brush->color;
  Paint paint;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &paint.h, &paint.s, &paint.v);
  // The colour depends only on the pixel's saturation, raised to 64.
  for (int s1 = 0; s1 < 256; s1++) {
    const int s = std::max(s1, 64);
    int r, g, b;
    Blend::hsvToRgb(paint.h, s * paint.s / (s + paint.s), paint.v, &r, &g, &b);
    paint.colour[s1] = makeRgba(r, g, b, 0);
  }
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    Tonal::mapRows([&paint](int *p, int n) { lanesRow(paint, p, n); });
    return;
  }
#endif
  Tonal::mapRuns([&paint](int *p, int n) { baselineRun(paint, p, n); });
}
} // namespace Colorize

void FX::colorize() {
  immediate(Colorize::apply);
}
