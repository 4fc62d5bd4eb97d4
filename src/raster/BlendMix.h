#ifndef PELMORA_BLEND_MIX_H
#define PELMORA_BLEND_MIX_H

#include <cstring>

#include "raster/Pixel.h"

// The mixing step of the Normal blending mode, inline for the loops that
// special-case Normal. t = 0 gives b, t = 255 gives a; the division truncates
// toward zero, also for a negative product, exactly as written.
inline int blendMix(int a, int b, int t) {
  return b + (a - b) * t / 255;
}

// blendMix on each of red, green, blue and alpha.
inline int blendMixRgba(int c1, int c2, int t) {
  return makeRgba(
      blendMix(getr(c1), getr(c2), t), blendMix(getg(c1), getg(c2), t),
      blendMix(getb(c1), getb(c2), t), blendMix(geta(c1), geta(c2), t));
}

// blendMixRgba of eight pixels p[0..7] with the colour c, pixel k at
// transparency t[k], written back to p. Written channel by channel over bytes
// so that the compiler can vectorize it; the byte order of a pixel does not
// matter since every channel mixes alike. For 0 <= x <= 65025,
// (x + 1 + (x >> 8)) >> 8 equals x / 255, and the quotient of a negative
// product is that of its magnitude, negated.
inline void blendMixRgba8(int *p, int c, const unsigned char *t) {
  unsigned char a[32], b[32], u[32], out[32];
  std::memcpy(a, p, sizeof a);
  for (int k = 0; k < 8; k++) {
    std::memcpy(b + 4 * k, &c, 4);
    std::memset(u + 4 * k, t[k], 4);
  }
  for (int k = 0; k < 32; k++) {
    const int d = a[k] - b[k];
    const unsigned x = (unsigned)(d < 0 ? -d : d) * u[k];
    const int q = (int)((x + 1 + (x >> 8)) >> 8);
    out[k] = (unsigned char)(d < 0 ? b[k] - q : b[k] + q);
  }
  std::memcpy(p, out, sizeof out);
}

#endif
