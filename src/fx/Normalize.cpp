#include <algorithm>
#include <cstring>
#include <vector>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "raster/Bitmap.h"

namespace {
#ifdef PELMORA_LANES
// The stretch of a channel from min..max as whole-number arithmetic:
// (v - min) * mul >> 16 with mul = 255 * 2^16 / (max - min) rounded up.
// That exceeds the exact quotient by less than 255 / 2^16, short of the
// 1 / (max - min) between its whole numbers, so it truncates as the exact
// quotient does; whether the table's double-precision products agree is
// checked for every value the channel takes.
struct Stretch {
  int min[3];
  unsigned mul[3];
};

bool asStretch(const unsigned char table[3][256], const int min[3],
               const int max[3], Stretch &s) {
  for (int c = 0; c < 3; c++) {
    const unsigned d = max[c] - min[c];
    s.min[c] = min[c];
    s.mul[c] = d ? (255u * 65536 + d - 1) / d : 0;
    for (int v = min[c]; v <= max[c]; v++)
      if (((v - min[c]) * s.mul[c] >> 16) != table[c][v])
        return false;
  }
  return true;
}

LANES_TARGET void stretchRow(const Stretch &s, int *p, int n) {
  const __m256i byte = _mm256_set1_epi32(255);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i c = _mm256_loadu_si256((const __m256i *)(p + x));
    __m256i out = _mm256_and_si256(c, _mm256_set1_epi32((int)0xff000000));
    for (int ch = 0; ch < 3; ch++) {
      const __m256i v = _mm256_and_si256(_mm256_srli_epi32(c, 8 * ch), byte);
      const __m256i k = _mm256_sub_epi32(v, _mm256_set1_epi32(s.min[ch]));
      const __m256i t = _mm256_srli_epi32(
          _mm256_mullo_epi32(k, _mm256_set1_epi32((int)s.mul[ch])), 16);
      out = _mm256_or_si256(out, _mm256_slli_epi32(t, 8 * ch));
    }
    _mm256_storeu_si256((__m256i *)(p + x), out);
  }
  for (; x < n; x++) {
    const unsigned c = p[x];
    unsigned out = c & 0xff000000u;
    for (int ch = 0; ch < 3; ch++)
      out |= ((c >> 8 * ch & 255) - s.min[ch]) * s.mul[ch] >> 16 << 8 * ch;
    p[x] = (int)out;
  }
}
#endif
} // namespace

namespace Normalize {
// Stretches each of red, green and blue on its own to the full 0..255.
bool apply() {
  Bitmap *bmp = FX::bmp;
  // The extremes over each row's bytes, sixteen at a time: byte k of a
  // block is channel k % 4 (alpha's extremes are found and not used).
  typedef unsigned char Bytes __attribute__((vector_size(16)));
  struct Extremes {
    Bytes lo, hi;
  };
  Extremes init;
  for (int k = 0; k < 16; k++) {
    init.lo[k] = 255;
    init.hi[k] = 0;
  }
  const std::vector<Extremes> parts =
      Tonal::gather(bmp, init, [](Extremes &e, const int *row, int w) {
        const unsigned char *p = (const unsigned char *)row;
        const int n = 4 * w;
        int i = 0;
        for (; i + 16 <= n; i += 16) {
          Bytes v;
          std::memcpy(&v, p + i, 16);
          e.lo = v < e.lo ? v : e.lo;
          e.hi = v > e.hi ? v : e.hi;
        }
        for (int k = 0; i + k < n; k++) {
          e.lo[k] = std::min(e.lo[k], p[i + k]);
          e.hi[k] = std::max(e.hi[k], p[i + k]);
        }
      });
  unsigned char lo[16], hi[16];
  std::memset(lo, 255, sizeof lo);
  std::memset(hi, 0, sizeof hi);
  for (const Extremes &e : parts)
    for (int k = 0; k < 16; k++) {
      lo[k] = std::min(lo[k], e.lo[k]);
      hi[k] = std::max(hi[k], e.hi[k]);
    }
  unsigned char table[3][256] = {};
  int min[3], max[3];
  for (int c = 0; c < 3; c++) {
    min[c] = 255;
    max[c] = 0;
    for (int k = c; k < 16; k += 4) {
      min[c] = std::min(min[c], (int)lo[k]);
      max[c] = std::max(max[c], (int)hi[k]);
    }
    // A constant channel goes to 0.
    const double scale = max[c] > min[c] ? 255.0 / (max[c] - min[c]) : 255.0;
    for (int v = min[c]; v <= max[c]; v++)
      table[c][v] = (unsigned char)(int)((v - min[c]) * scale);
  }
#ifdef PELMORA_LANES
  Stretch stretch;
  if (Lanes::enabled() && asStretch(table, min, max, stretch)) {
    return Tonal::mapRows(
        [&stretch](int *p, int n) { stretchRow(stretch, p, n); });
  }
#endif
  return Tonal::mapChannels(table);
}
} // namespace Normalize

void FX::normalize() {
  immediate([] { Normalize::apply(); });
}
