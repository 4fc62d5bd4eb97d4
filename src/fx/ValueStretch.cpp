#include <algorithm>

#include "fx/Effects.h"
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
  int cdf[3][256];
  Tonal::channelHistogram(bmp, cdf);
  // The sums of whole numbers are exact in double precision in any order,
  // so the means from the histograms are those of summing the pixels.
  double sum[3] = {0, 0, 0};
  for (int c = 0; c < 3; c++) {
    for (int v = 0; v < 256; v++)
      sum[c] += (double)v * cdf[c][v];
    for (int v = 1; v < 256; v++)
      cdf[c][v] += cdf[c][v - 1];
  }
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
  Tonal::mapChannels(table);
}
} // namespace ValueStretch

void FX::valueStretch() {
  immediate(ValueStretch::apply);
}
