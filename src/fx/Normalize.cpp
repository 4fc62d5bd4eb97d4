#include <algorithm>
#include <cstring>
#include <vector>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "raster/Bitmap.h"

namespace Normalize {
// Stretches each of red, green and blue on its own to the full 0..255.
void apply() {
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
  for (int c = 0; c < 3; c++) {
    int min = 255, max = 0;
    for (int k = c; k < 16; k += 4) {
      min = std::min(min, (int)lo[k]);
      max = std::max(max, (int)hi[k]);
    }
    // A constant channel goes to 0.
    const double scale = max > min ? 255.0 / (max - min) : 255.0;
    for (int v = min; v <= max; v++)
      table[c][v] = (unsigned char)(int)((v - min) * scale);
  }
  Tonal::mapChannels(table);
}
} // namespace Normalize

void FX::normalize() {
  immediate(Normalize::apply);
}
