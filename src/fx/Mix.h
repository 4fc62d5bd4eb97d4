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
} // namespace Mix

#endif
