#ifndef PELMORA_FX_MIX_H
#define PELMORA_FX_MIX_H

#include <algorithm>
#include <cstdint>

#include "raster/Blend.h"
#include "raster/Pixel.h"

// Whole rows of the per-pixel arithmetic the filters share, written over
// plain bytes and words so that the loops vectorise.
namespace Mix {
// out[i] = Blend::trans(e[i], k[i], t): k + (e - k) t / 255 for each of red,
// green, blue and alpha, the division truncating toward zero. For
// 0 <= x <= 65025, (x + 1 + (x >> 8)) >> 8 equals x / 255, and the quotient
// of a negative product is that of its magnitude, negated; every step fits
// in 16 bits.
inline void trans(const int *__restrict e, const int *__restrict k, int t,
                  int *__restrict out, int n) {
  const unsigned char *a = (const unsigned char *)e;
  const unsigned char *b = (const unsigned char *)k;
  unsigned char *o = (unsigned char *)out;
  const uint16_t u = (uint16_t)t;
  for (int i = 0; i < 4 * n; i++) {
    const int d = a[i] - b[i];
    const uint16_t x = (uint16_t)((d < 0 ? -d : d) * u);
    const uint16_t q = (uint16_t)((x + 1 + (x >> 8)) >> 8);
    o[i] = (unsigned char)(d < 0 ? b[i] - q : b[i] + q);
  }
}

// lum[i] = the luminance of p[i], (76 r + 150 g + 29 b) / 255, by the same
// identity.
inline void luminance(const int *__restrict p, int16_t *__restrict lum, int n) {
  const unsigned *c = (const unsigned *)p;
  for (int i = 0; i < n; i++) {
    const unsigned s =
        76 * (c[i] & 255) + 150 * (c[i] >> 8 & 255) + 29 * (c[i] >> 16 & 255);
    lum[i] = (int16_t)((s + 1 + (s >> 8)) >> 8);
  }
}
// Blend::keepLum(c, l) without its walk where no channel saturates on the
// way. The walk adds 1 to green, red, blue in turn until 76 r + 150 g + 29 b
// reaches 255 l (or takes 1 away until it falls to 255 l + 254): k whole
// rounds of 255 and then one, two or all three of the steps 150, 76, 29. If
// every channel ends inside 0..255 none was skipped on the way and this is
// the walk's result; otherwise the walk itself decides.
inline int keepLum(int c, int l) {
  l = std::clamp(l, 0, 255);
  const int r = getr(c), g = getg(c), b = getb(c);
  const int s = 76 * r + 150 * g + 29 * b;
  int d, sign;
  if (s < 255 * l) {
    d = 255 * l - s;
    sign = 1;
  } else if (s > 255 * l + 254) {
    d = s - 255 * l - 254;
    sign = -1;
  } else {
    return c;
  }
  const int k = (d - 1) / 255, rest = d - 255 * k;
  const int r2 = r + sign * (k + (rest > 150));
  const int g2 = g + sign * (k + 1);
  const int b2 = b + sign * (k + (rest > 226));
  if ((unsigned)(r2 | g2 | b2) > 255)
    return Blend::keepLum(c, l);
  return makeRgba(r2, g2, b2, geta(c));
}
// n / d for 0 <= n <= 65025 and 1 <= d <= 255 by one multiply: with
// m = floor(2^24 / d) + 1 = (2^24 + e) / d, 0 < e <= d, n m / 2^24 exceeds
// n / d by n e / (d 2^24) < 1 / d, since n e <= 65025 * 255 < 2^24: never
// enough to reach the next whole number.
struct Reciprocals {
  uint64_t m[256];
  constexpr Reciprocals() : m{} {
    for (int d = 1; d < 256; d++)
      m[d] = ((uint64_t)1 << 24) / (unsigned)d + 1;
  }
};
inline constexpr Reciprocals reciprocals{};
inline int divide(int n, int d) {
  return (int)(((uint64_t)n * reciprocals.m[d]) >> 24);
}
// Truncating toward zero, as C++ divides, for -65025 <= n <= 65025.
inline int divideSigned(int n, int d) {
  return n < 0 ? -divide(-n, d) : divide(n, d);
}

// Blend::rgbToHsv, inline and without division.
inline void rgbToHsv(int r, int g, int b, int *h, int *s, int *v) {
  const int max = std::max({r, g, b}), min = std::min({r, g, b});
  *v = max;
  *h = *s = 0;
  if (max == 0)
    return;
  const int delta = max - min;
  *s = divide(255 * delta, max);
  if (*s == 0)
    return;
  if (r == max)
    *h = divideSigned(255 * (g - b), delta);
  else if (g == max)
    *h = divideSigned(255 * (b - r), delta) + 512;
  else
    *h = divideSigned(255 * (r - g), delta) + 1024;
  if (*h < 0)
    *h += 1536;
}

// Blend::hsvToRgb as a pixel (alpha 0), inline, for hues 0..1535.
inline int hsvToRgb(int h, int s, int v) {
  if (s == 0)
    return makeRgba(v, v, v, 0);
  const int f = h & 255;
  const int p = v * (255 - s) / 255;
  const int q = v * ((65025 - s * f) / 255) / 255;
  const int t = v * ((65025 - s * (255 - f)) / 255) / 255;
  switch (h >> 8) {
  case 0:
    return makeRgba(v, t, p, 0);
  case 1:
    return makeRgba(q, v, p, 0);
  case 2:
    return makeRgba(p, v, t, 0);
  case 3:
    return makeRgba(p, q, v, 0);
  case 4:
    return makeRgba(t, p, v, 0);
  default:
    return makeRgba(v, p, q, 0);
  }
}
} // namespace Mix

#endif
