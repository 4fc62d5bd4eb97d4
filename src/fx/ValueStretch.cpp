#include <algorithm>

#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace ValueStretch {
// Pulls each channel toward its equalized value by as much as the channel's
// mean is bright: a dark channel hardly moves.
void apply() {
  Bitmap *bmp = FX::bmp;
  // Sums of whole numbers stay exact in double precision far beyond any
  // picture's pixel count.
  double sum[3] = {0, 0, 0};
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      sum[0] += getr(p[x]);
      sum[1] += getg(p[x]);
      sum[2] += getb(p[x]);
    }
  }
  int cdf[3][256];
  Tonal::channelCdf(bmp, cdf);
  const double factor = Tonal::cdfFactor(bmp);
  const double count = (double)bmp->clip_w * bmp->clip_h;
  unsigned char table[3][256];
  for (int c = 0; c < 3; c++) {
    const double mean = sum[c] / count;
    for (int v = 0; v < 256; v++) {
      const int e = (int)(cdf[c][v] * factor);
      table[c][v] = (unsigned char)std::clamp(
          (int)((e * mean + v * (255 - mean)) / 255), 0, 255);
    }
  }
  FX::rows([bmp, &table](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p[x] = makeRgba(table[0][getr(p[x])], table[1][getg(p[x])],
                      table[2][getb(p[x])], geta(p[x]));
  });
}
} // namespace ValueStretch

void FX::valueStretch() {
  immediate(ValueStretch::apply);
}
