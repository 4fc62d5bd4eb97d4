#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"

namespace InvertAlpha {
void apply() {
  Bitmap *bmp = FX::bmp;
  FX::rows([bmp](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p[x] ^= (int)0xff000000;
  });
}
} // namespace InvertAlpha

void FX::invertAlpha() {
  immediate(InvertAlpha::apply);
}
