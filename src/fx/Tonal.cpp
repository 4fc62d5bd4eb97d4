#include "fx/Tonal.h"

#include <algorithm>
#include <vector>

#include "raster/Pixel.h"

namespace Tonal {
void channelHistogram(const Bitmap *bmp, int hist[3][256]) {
  // Neighbouring pixels of a photograph often share values; counting odd and
  // even columns apart keeps one increment from waiting for the last.
  struct Counts {
    int n[2][3][256];
  };
  const std::vector<Counts> parts =
      gather(bmp, Counts{}, [](Counts &c, const int *row, int w) {
        const unsigned *p = (const unsigned *)row;
        int x = 0;
        for (; x + 1 < w; x += 2) {
          c.n[0][0][p[x] & 255]++;
          c.n[0][1][p[x] >> 8 & 255]++;
          c.n[0][2][p[x] >> 16 & 255]++;
          c.n[1][0][p[x + 1] & 255]++;
          c.n[1][1][p[x + 1] >> 8 & 255]++;
          c.n[1][2][p[x + 1] >> 16 & 255]++;
        }
        if (x < w) {
          c.n[0][0][p[x] & 255]++;
          c.n[0][1][p[x] >> 8 & 255]++;
          c.n[0][2][p[x] >> 16 & 255]++;
        }
      });
  std::memset(hist, 0, sizeof(int) * 3 * 256);
  for (const Counts &c : parts)
    for (int ch = 0; ch < 3; ch++)
      for (int v = 0; v < 256; v++)
        hist[ch][v] += c.n[0][ch][v] + c.n[1][ch][v];
}

void channelCdf(const Bitmap *bmp, int cdf[3][256]) {
  channelHistogram(bmp, cdf);
  for (int c = 0; c < 3; c++)
    for (int v = 1; v < 256; v++)
      cdf[c][v] += cdf[c][v - 1];
}

void saturationCdf(const Bitmap *bmp, int cdf[256]) {
  struct Counts {
    int n[2][256];
  };
  const std::vector<Counts> parts =
      gather(bmp, Counts{}, [](Counts &c, const int *row, int w) {
        int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
        for (int x = 0; x < w; x += ColorRows::CHUNK) {
          const int n = std::min((int)ColorRows::CHUNK, w - x);
          ColorRows::hsv(row + x, n, h, s, v);
          for (int i = 0; i < n; i++)
            c.n[i & 1][s[i]]++;
        }
      });
  std::memset(cdf, 0, sizeof(int) * 256);
  for (const Counts &c : parts)
    for (int v = 0; v < 256; v++)
      cdf[v] += c.n[0][v] + c.n[1][v];
  for (int v = 1; v < 256; v++)
    cdf[v] += cdf[v - 1];
}

bool mapChannels(const unsigned char table[3][256]) {
  // Red and green together by one look-up in a table of every pair (256 KB,
  // which stays in the second-level cache), blue by another.
  std::vector<unsigned> red_green(65536);
  for (int g = 0; g < 256; g++)
    for (int r = 0; r < 256; r++)
      red_green[g << 8 | r] = table[0][r] | (unsigned)table[1][g] << 8;
  unsigned blue[256];
  for (int v = 0; v < 256; v++)
    blue[v] = (unsigned)table[2][v] << 16;
  Bitmap *bmp = FX::bmp;
  const unsigned *rg = red_green.data();
  return FX::rows([bmp, rg, &blue](int y) {
    unsigned *p = (unsigned *)bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const unsigned c = p[x];
      p[x] = rg[c & 0xffff] | blue[c >> 16 & 255] | (c & 0xff000000u);
    }
  });
}

double cdfFactor(const Bitmap *bmp) {
  return 255.0 / ((double)bmp->clip_w * bmp->clip_h);
}
} // namespace Tonal
