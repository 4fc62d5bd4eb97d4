#include <algorithm>
#include <cstring>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "raster/Bitmap.h"

namespace Normalize {
// Stretches each of red, green and blue on its own to the full 0..255.
void apply() {
  Bitmap *bmp = FX::bmp;
  // The extremes over the row's bytes, sixteen at a time: byte k of a block
  // is channel k % 4 (alpha's extremes are found and not used).
  typedef unsigned char Bytes __attribute__((vector_size(16)));
  Bytes vlo, vhi;
  for (int k = 0; k < 16; k++) {
    vlo[k] = 255;
    vhi[k] = 0;
  }
  const int n = 4 * bmp->clip_w;
  unsigned char lo[16], hi[16];
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const unsigned char *p =
        (const unsigned char *)(bmp->row[y] + bmp->clip_left);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
      Bytes v;
      std::memcpy(&v, p + i, 16);
      vlo = v < vlo ? v : vlo;
      vhi = v > vhi ? v : vhi;
    }
    for (int k = 0; i + k < n; k++) {
      vlo[k] = std::min(vlo[k], p[i + k]);
      vhi[k] = std::max(vhi[k], p[i + k]);
    }
  }
  std::memcpy(lo, &vlo, 16);
  std::memcpy(hi, &vhi, 16);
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
