#include "raster/Math.h"

#include <cstdint>

namespace {
int seed = 12345;

// One step: xorshift on the 32-bit two's-complement pattern; the right shift
// is arithmetic, the left shifts drop the bits shifted out.
inline uint32_t step(uint32_t s) {
  s ^= s << 17;
  s = (uint32_t)((int32_t)s ^ ((int32_t)s >> 13));
  s ^= s << 5;
  return s;
}

// Every shift and xor above is linear over the bits (the arithmetic shift
// copies the sign bit, and the sign of a ^ b is the xor of the signs), so k
// steps are one 32 x 32 bit matrix. The matrices of 2^j steps are kept as
// tables of the image of each nibble: applying one is eight look-ups.
struct Jumps {
  uint32_t table[64][8][16];

  Jumps() {
    uint32_t col[32];
    for (int b = 0; b < 32; b++)
      col[b] = step(1u << b);
    for (int j = 0; j < 64; j++) {
      for (int n = 0; n < 8; n++)
        for (int v = 0; v < 16; v++) {
          uint32_t s = 0;
          for (int bit = 0; bit < 4; bit++)
            if (v >> bit & 1)
              s ^= col[4 * n + bit];
          table[j][n][v] = s;
        }
      // Squaring: the next matrix maps each basis vector through this one
      // twice.
      uint32_t next[32];
      for (int b = 0; b < 32; b++)
        next[b] = apply(j, col[b]);
      for (int b = 0; b < 32; b++)
        col[b] = next[b];
    }
  }

  uint32_t apply(int j, uint32_t s) const {
    uint32_t r = 0;
    for (int n = 0; n < 8; n++)
      r ^= table[j][n][s >> (4 * n) & 15];
    return r;
  }
};
} // namespace

namespace Math {
int rnd() {
  seed = (int)step((uint32_t)seed);
  return seed;
}

void skip(unsigned long long n) {
  // A few steps are cheaper than the tables.
  if (n < 16) {
    for (; n; n--)
      rnd();
    return;
  }
  static const Jumps jumps;
  uint32_t s = (uint32_t)seed;
  for (int j = 0; n; j++, n >>= 1)
    if (n & 1)
      s = jumps.apply(j, s);
  seed = (int)s;
}
} // namespace Math
