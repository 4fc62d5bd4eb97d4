#include "raster/Math.h"

namespace Math {
int rnd() {
  static int seed = 12345;
  // xorshift on the 32-bit two's-complement pattern; the right shift is
  // arithmetic, the left shifts drop the bits shifted out.
  seed = (int)((unsigned)seed ^ ((unsigned)seed << 17));
  seed ^= seed >> 13;
  seed = (int)((unsigned)seed ^ ((unsigned)seed << 5));
  return seed;
}
} // namespace Math
