#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"

namespace Invert {
void apply() {
  Bitmap *bmp = FX::bmp;
  FX::rows([bmp](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p[x] ^= 0xffffff; // Blend::invert, written so that it vectorises
  });
}
} // namespace Invert

void FX::invert() {
  immediate(Invert::apply);
}
