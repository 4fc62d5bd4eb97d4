#include "fx/Tonal.h"

#include <algorithm>

#include "raster/Pixel.h"

namespace {
// Blend::rgbToHsv's saturation (255 max - 255 min) / max, for every max and
// min; 0 for black.
struct SaturationTable {
  unsigned char s[256][256];
  SaturationTable() {
    for (int max = 0; max < 256; max++)
      for (int min = 0; min <= max; min++)
        s[max][min] =
            max == 0 ? 0 : (unsigned char)((255 * max - 255 * min) / max);
  }
};
const SaturationTable saturation_table;
} // namespace

namespace Tonal {
int saturation(int c) {
  const int r = getr(c), g = getg(c), b = getb(c);
  return saturation_table.s[std::max({r, g, b})][std::min({r, g, b})];
}

void channelCdf(const Bitmap *bmp, int cdf[3][256]) {
  std::memset(cdf, 0, sizeof(int) * 3 * 256);
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      cdf[0][getr(p[x])]++;
      cdf[1][getg(p[x])]++;
      cdf[2][getb(p[x])]++;
    }
  }
  for (int c = 0; c < 3; c++)
    for (int v = 1; v < 256; v++)
      cdf[c][v] += cdf[c][v - 1];
}

void saturationCdf(const Bitmap *bmp, int cdf[256]) {
  std::memset(cdf, 0, sizeof(int) * 256);
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      cdf[saturation(p[x])]++;
  }
  for (int v = 1; v < 256; v++)
    cdf[v] += cdf[v - 1];
}

double cdfFactor(const Bitmap *bmp) {
  return 255.0 / ((double)bmp->clip_w * bmp->clip_h);
}
} // namespace Tonal
