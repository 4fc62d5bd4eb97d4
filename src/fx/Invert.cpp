#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"

namespace Invert {
void apply() {
  Bitmap *bmp = FX::bmp;
  FX::rows([bmp](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p[x] = Blend::invert(p[x], 0, 0);
  });
}
} // namespace Invert

void FX::invert() {
  immediate(Invert::apply);
}
