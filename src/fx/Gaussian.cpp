#include "fx/Gaussian.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Memory.h"
#include "raster/Pixel.h"
#include "ui/GuiHooks.h"

// Both passes multiply 16-bit linear-light values by 8-bit weights and add
// them up in 32 bits, two taps at a time (pmaddwd). pmaddwd multiplies signed
// 16-bit numbers, so every value v (0..65535) is held as v - 32768 and the
// kernel's sum S times 32768 is added back: sum w (v - 32768) + 32768 S is
// exactly sum w v, and its magnitude, at most 32768 S <= 32768 * 30735, fits
// in 32 bits at every stage. The result is the same integer the plain loop
// gives, so the pixels do not depend on the path or on the thread count.

namespace {
// Output columns per chunk of the horizontal pass and pixels per chunk
// handed to emit: the chunk's input and sums stay in the first-level cache.
using Gaussian::CHUNK;

struct Buffer {
  int16_t *data;
  size_t bytes;
  explicit Buffer(size_t count)
      : data((int16_t *)Memory::allocate(count * sizeof(int16_t))),
        bytes(count * sizeof(int16_t)) {}
  ~Buffer() { Memory::release(data, bytes); }
  Buffer(const Buffer &) = delete;
  Buffer &operator=(const Buffer &) = delete;
};

// Weights two at a time, low tap in the low half; an odd last tap pairs
// with 0.
struct Pairs {
  int count;
  int32_t w[Gaussian::MAX_TAPS / 2 + 1];
  explicit Pairs(const Gaussian::Kernel &k) : count((k.n + 1) / 2) {
    for (int p = 0; p < count; p++) {
      const int lo = k.weight[2 * p];
      const int hi = 2 * p + 1 < k.n ? k.weight[2 * p + 1] : 0;
      w[p] = (int32_t)((uint32_t)lo | (uint32_t)hi << 16);
    }
  }
};

// acc[x] = sum over taps i of weight[i] * in[x + i], for x < count rounded up
// to a multiple of 8; in holds count8 + n + 1 values.
void convolveRow(const int16_t *in, int count, const Gaussian::Kernel &k,
                 const Pairs &pairs, int32_t *acc) {
#if defined(__SSE2__)
  // pmaddwd on eight values from in + x + 2p gives the taps 2p and 2p + 1 of
  // the outputs x, x + 2, x + 4, x + 6; from one further on, of the odd ones.
  for (int x = 0; x < count; x += 8) {
    __m128i even = _mm_setzero_si128(), odd = _mm_setzero_si128();
    for (int p = 0; p < pairs.count; p++) {
      const __m128i w = _mm_set1_epi32(pairs.w[p]);
      const int16_t *s = in + x + 2 * p;
      even = _mm_add_epi32(
          even, _mm_madd_epi16(_mm_loadu_si128((const __m128i *)s), w));
      odd = _mm_add_epi32(
          odd, _mm_madd_epi16(_mm_loadu_si128((const __m128i *)(s + 1)), w));
    }
    _mm_storeu_si128((__m128i *)(acc + x), _mm_unpacklo_epi32(even, odd));
    _mm_storeu_si128((__m128i *)(acc + x + 4), _mm_unpackhi_epi32(even, odd));
  }
#else
  (void)pairs;
  for (int x = 0; x < count; x++) {
    int32_t s = 0;
    for (int i = 0; i < k.n; i++)
      s += k.weight[i] * in[x + i];
    acc[x] = s;
  }
#endif
  (void)k;
}

// acc[j] = sum over taps i of weight[i] * rows[i][j] for the 16 lanes j of
// a group; rows has a zero-weight row after the last tap.
inline void convolveColumn16(const int16_t *const *rows, size_t j,
                             const Gaussian::Kernel &k, const Pairs &pairs,
                             int32_t *acc) {
#if defined(__SSE2__)
  __m128i a0 = _mm_setzero_si128(), a1 = a0, a2 = a0, a3 = a0;
  for (int p = 0; p < pairs.count; p++) {
    const __m128i w = _mm_set1_epi32(pairs.w[p]);
    const int16_t *u = rows[2 * p] + j, *v = rows[2 * p + 1] + j;
    const __m128i u0 = _mm_loadu_si128((const __m128i *)u);
    const __m128i v0 = _mm_loadu_si128((const __m128i *)v);
    const __m128i u1 = _mm_loadu_si128((const __m128i *)(u + 8));
    const __m128i v1 = _mm_loadu_si128((const __m128i *)(v + 8));
    a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_unpacklo_epi16(u0, v0), w));
    a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_unpackhi_epi16(u0, v0), w));
    a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_unpacklo_epi16(u1, v1), w));
    a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_unpackhi_epi16(u1, v1), w));
  }
  _mm_storeu_si128((__m128i *)acc, a0);
  _mm_storeu_si128((__m128i *)(acc + 4), a1);
  _mm_storeu_si128((__m128i *)(acc + 8), a2);
  _mm_storeu_si128((__m128i *)(acc + 12), a3);
#else
  (void)pairs;
  for (int l = 0; l < 16; l++) {
    int32_t s = 0;
    for (int i = 0; i < k.n; i++)
      s += k.weight[i] * rows[i][j + l];
    acc[l] = s;
  }
#endif
  (void)k;
}
} // namespace

namespace Gaussian {
Kernel::Kernel(int radius) {
  radius = std::clamp(radius, 1, (int)MAX_RADIUS);
  n = 2 * radius + 3;
  b = n / 2;
  const int d = b * b / 2;
  sum = 0;
  for (int i = 0; i < n; i++) {
    const int e = (i - b) * (i - b);
    weight[i] = (int)(255 * std::exp(-(double)e / d));
    sum += weight[i];
  }
}

bool blur(Bitmap *bmp, int radius,
          const std::function<void(int, int, int, const int *)> &emit) {
  const Kernel k(radius);
  const Pairs pairs(k);
  const Divider divide(k.sum);
  const int32_t offset = 32768 * k.sum;
  const int *fix = FX::gamma.table_fix;
  const int *unfix = FX::gamma.table_unfix;
  const int left = bmp->clip_left, right = bmp->clip_right;
  const int top = bmp->clip_top, w = bmp->clip_w, h = bmp->clip_h;
  // The horizontal result, four channels of linear light a pixel (alpha
  // as it is), each less 32768; rows padded to a whole number of 16-lane
  // groups. The colour channels go through both tables, as an 8-bit
  // picture in between would take them: fix(unfix(sum / S)).
  const size_t stride = (size_t)(w + 3) / 4 * 16;
  Buffer t(stride * h);
  std::vector<int16_t> refix(65536);
  for (int v = 0; v < 65536; v++)
    refix[v] = (int16_t)(fix[unfix[v]] - 32768);

  auto horizontal = [&](int y) {
    const int *src = bmp->row[y];
    int16_t *out = t.data + stride * (y - top);
    int16_t in[4][CHUNK + MAX_TAPS + 8];
    int32_t acc[4][CHUNK + 8];
    for (int x0 = 0; x0 < w; x0 += CHUNK) {
      const int count = std::min((int)CHUNK, w - x0);
      const int span = (count + 7) / 8 * 8 + k.n + 1;
      for (int j = 0; j < span; j++) {
        const int c = src[std::clamp(left + x0 - k.b + j, left, right)];
        in[0][j] = (int16_t)(fix[getr(c)] - 32768);
        in[1][j] = (int16_t)(fix[getg(c)] - 32768);
        in[2][j] = (int16_t)(fix[getb(c)] - 32768);
        in[3][j] = (int16_t)(geta(c) - 32768);
      }
      for (int c = 0; c < 4; c++)
        convolveRow(in[c], count, k, pairs, acc[c]);
      int16_t *o = out + 4 * (size_t)x0;
      for (int x = 0; x < count; x++) {
        o[4 * x] = refix[divide((uint32_t)(acc[0][x] + offset))];
        o[4 * x + 1] = refix[divide((uint32_t)(acc[1][x] + offset))];
        o[4 * x + 2] = refix[divide((uint32_t)(acc[2][x] + offset))];
        o[4 * x + 3] =
            (int16_t)(divide((uint32_t)(acc[3][x] + offset)) - 32768);
      }
    }
    // The padding lanes are read by the vertical pass and thrown away.
    std::memset(out + 4 * (size_t)w, 0, (stride - 4 * (size_t)w) * 2);
  };

  auto vertical = [&](int y) {
    const int16_t *rows[MAX_TAPS + 1];
    for (int i = 0; i < k.n; i++)
      rows[i] = t.data + stride * std::clamp(y - top - k.b + i, 0, h - 1);
    rows[k.n] = rows[k.n - 1];
    int q[CHUNK];
    int32_t acc[16];
    for (int x0 = 0; x0 < w; x0 += CHUNK) {
      const int count = std::min((int)CHUNK, w - x0);
      for (int x = 0; x < count; x += 4) {
        convolveColumn16(rows, 4 * (size_t)(x0 + x), k, pairs, acc);
        for (int l = 0; l < 4 && x + l < count; l++) {
          const int32_t *a = acc + 4 * l;
          q[x + l] = makeRgba(unfix[divide((uint32_t)(a[0] + offset))],
                              unfix[divide((uint32_t)(a[1] + offset))],
                              unfix[divide((uint32_t)(a[2] + offset))],
                              divide((uint32_t)(a[3] + offset)));
        }
      }
      emit(y, x0, count, q);
    }
  };

  Gui::showProgress((float)bmp->h);
  if (!FX::progressRows(top, bmp->clip_bottom, horizontal))
    return false;
  Gui::showProgress((float)bmp->h);
  return FX::progressRows(top, bmp->clip_bottom, vertical);
}
} // namespace Gaussian
