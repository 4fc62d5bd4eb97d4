#include "raster/Math.h"

#include <cstdint>

namespace {
int seed = 12345;

// Every shift and xor of a step is linear over the bits (the arithmetic
// shift copies the sign bit, and the sign of a ^ b is the xor of the signs),
// so k steps are one 32 x 32 bit matrix. The matrices of 2^j steps are kept
// as tables of the image of each nibble: applying one is eight look-ups.
struct Jumps {
  uint32_t table[64][8][16];

  Jumps() {
    uint32_t col[32];
    for (int b = 0; b < 32; b++)
      col[b] = (uint32_t)Math::next((int)(1u << b));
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
  seed = next(seed);
  return seed;
}

int state() {
  return seed;
}

void restore(int s) {
  seed = s;
}

int jump(int s, unsigned long long n) {
  // A few steps are cheaper than the tables.
  if (n < 16) {
    for (; n; n--)
      s = next(s);
    return s;
  }
  static const Jumps jumps;
  uint32_t u = (uint32_t)s;
  for (int j = 0; n; j++, n >>= 1)
    if (n & 1)
      u = jumps.apply(j, u);
  return (int)u;
}

void skip(unsigned long long n) {
  seed = jump(seed, n);
}
} // namespace Math
