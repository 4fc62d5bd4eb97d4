#include <cstring>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace Desaturate {
void apply() {
  Bitmap *bmp = FX::bmp;
  FX::rows([bmp](int y) {
    int *p = bmp->row[y];
    // Four pixels at a time; for s <= 65025, (s + 1 + (s >> 8)) >> 8 is
    // s / 255, the luminance without a division.
    typedef unsigned Pixels __attribute__((vector_size(16)));
    int x = bmp->clip_left;
    for (; x + 4 <= bmp->clip_right + 1; x += 4) {
      Pixels c;
      std::memcpy(&c, p + x, 16);
      const Pixels s =
          76 * (c & 255) + 150 * (c >> 8 & 255) + 29 * (c >> 16 & 255);
      const Pixels l = (s + 1 + (s >> 8)) >> 8;
      const Pixels d = (l | l << 8 | l << 16) | (c & 0xff000000u);
      std::memcpy(p + x, &d, 16);
    }
    for (; x <= bmp->clip_right; x++) {
      const int l = getl(p[x]);
      p[x] = makeRgba(l, l, l, geta(p[x]));
    }
  });
}
} // namespace Desaturate

void FX::desaturate() {
  immediate(Desaturate::apply);
}
