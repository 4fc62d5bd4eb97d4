#include <algorithm>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace Normalize {
// Stretches each of red, green and blue on its own to the full 0..255.
void apply() {
  Bitmap *bmp = FX::bmp;
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int c[3] = {getr(p[x]), getg(p[x]), getb(p[x])};
      for (int i = 0; i < 3; i++) {
        lo[i] = std::min(lo[i], c[i]);
        hi[i] = std::max(hi[i], c[i]);
      }
    }
  }
  // A constant channel goes to 0.
  int table[3][256];
  for (int i = 0; i < 3; i++) {
    const double scale = hi[i] > lo[i] ? 255.0 / (hi[i] - lo[i]) : 255.0;
    for (int v = lo[i]; v <= hi[i]; v++)
      table[i][v] = (int)((v - lo[i]) * scale);
  }
  FX::rows([bmp, &table](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p[x] = makeRgba(table[0][getr(p[x])], table[1][getg(p[x])],
                      table[2][getb(p[x])], geta(p[x]));
  });
}
} // namespace Normalize

void FX::normalize() {
  immediate(Normalize::apply);
}
