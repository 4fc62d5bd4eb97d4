#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace Equalize {
// Spreads each of red, green and blue over 0..255 by its cumulative
// histogram.
void apply() {
  Bitmap *bmp = FX::bmp;
  int cdf[3][256];
  Tonal::channelCdf(bmp, cdf);
  const double factor = Tonal::cdfFactor(bmp);
  unsigned char table[3][256];
  for (int c = 0; c < 3; c++)
    for (int v = 0; v < 256; v++)
      table[c][v] = (unsigned char)(int)(cdf[c][v] * factor);
  Tonal::mapChannels(table);
}
} // namespace Equalize

void FX::equalize() {
  immediate(Equalize::apply);
}
