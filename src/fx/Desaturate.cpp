#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace Desaturate {
void apply() {
  Bitmap *bmp = FX::bmp;
  FX::rows([bmp](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int l = getl(p[x]);
      p[x] = makeRgba(l, l, l, geta(p[x]));
    }
  });
}
} // namespace Desaturate

void FX::desaturate() {
  immediate(Desaturate::apply);
}
