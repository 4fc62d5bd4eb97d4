#include "fx/Tonal.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fx/Lanes.h"
#include "raster/Pixel.h"

namespace Tonal {
namespace {
void countChannels(const Bitmap *bmp, int hist[3][256]) {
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

void countPairs(const Bitmap *bmp, int hist[3][256]) {
  // Counting is bound by the increments, so fewer of them count: red and
  // green of a pixel as one pair, and the blues of two neighbouring pixels
  // as another, one and a half increments a pixel instead of three. The
  // tables of pairs (256 KB each) stay in the second-level cache; the
  // channels' counts are their sums along rows and columns. Each worker's
  // tables (and the blues of the pixels left without a partner) lie in one
  // block of a single allocation, made and cleared before any row is read.
  const size_t RED_GREEN = 0, BLUES = 65536, LONE_BLUE = 2 * 65536,
               BLOCK = 2 * 65536 + 256;
  std::vector<int> counts((size_t)Parallel::threads() * BLOCK);
  Parallel::rows(bmp->clip_top, bmp->clip_bottom, [&](int y) {
    int *block = counts.data() + (size_t)Parallel::worker() * BLOCK;
    int *rg = block + RED_GREEN, *bb = block + BLUES;
    const unsigned *p = (const unsigned *)bmp->row[y] + bmp->clip_left;
    const int w = bmp->clip_w;
    int x = 0;
    for (; x + 1 < w; x += 2) {
      const unsigned a = p[x], b = p[x + 1];
      rg[a & 0xffff]++;
      rg[b & 0xffff]++;
      bb[(a >> 16 & 255) | (b >> 8 & 0xff00)]++;
    }
    if (x < w) {
      rg[p[x] & 0xffff]++;
      block[LONE_BLUE + (p[x] >> 16 & 255)]++;
    }
  });
  std::memset(hist, 0, sizeof(int) * 3 * 256);
  for (size_t at = 0; at < counts.size(); at += BLOCK) {
    const int *rg = &counts[at + RED_GREEN], *bb = &counts[at + BLUES];
    for (int i = 0; i < 65536; i++) {
      hist[0][i & 255] += rg[i];
      hist[1][i >> 8] += rg[i];
      hist[2][i & 255] += bb[i];
      hist[2][i >> 8] += bb[i];
    }
    for (int v = 0; v < 256; v++)
      hist[2][v] += counts[at + LONE_BLUE + v];
  }
}

} // namespace

void channelHistogram(const Bitmap *bmp, int hist[3][256]) {
  // The tables of pairs take a few milliseconds to set up and merge, which
  // pays only when each worker counts millions of pixels.
  const long long pixels = (long long)bmp->clip_w * bmp->clip_h;
  if (pixels / Parallel::threads() >= PAIRS_FROM)
    countPairs(bmp, hist);
  else
    countChannels(bmp, hist);
}

void channelCdf(const Bitmap *bmp, int cdf[3][256]) {
  channelHistogram(bmp, cdf);
  for (int c = 0; c < 3; c++)
    for (int v = 1; v < 256; v++)
      cdf[c][v] += cdf[c][v - 1];
}

namespace {
struct SaturationCounts {
  int n[4][256];
};

void countSaturations(SaturationCounts &c, const int *row, int w) {
  int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
  for (int x = 0; x < w; x += ColorRows::CHUNK) {
    const int n = std::min((int)ColorRows::CHUNK, w - x);
    ColorRows::hsv(row + x, n, h, s, v);
    for (int i = 0; i < n; i++)
      c.n[i & 1][s[i]]++;
  }
}

#ifdef PELMORA_LANES
// The saturations of a run of pixels go to a small buffer first, as bytes,
// and are counted from there: counting straight from the lanes, each
// increment's read of its index waited on the wide store that wrote it
// (two and a half times slower). Runs of 256 keep the reads of the picture
// streaming while the counts are taken.
LANES_TARGET void countSaturationLanes(SaturationCounts &c, const int *row,
                                       int w) {
  using namespace Lanes;
  enum { RUN = 256 };
  alignas(32) unsigned char s[RUN];
  int x = 0;
  while (x + 32 <= w) {
    int n = 0;
    for (; n < RUN && x + 32 <= w; n += 32, x += 32) {
      V lo, hi, r, g, b;
      load(row + x, lo, hi);
      channels(lo, hi, r, g, b);
      const V first = saturation(r, g, b);
      load(row + x + 16, lo, hi);
      channels(lo, hi, r, g, b);
      _mm256_store_si256((V *)(s + n),
                         _mm256_packus_epi16(first, saturation(r, g, b)));
    }
    for (int i = 0; i < n; i += 4) {
      c.n[0][s[i]]++;
      c.n[1][s[i + 1]]++;
      c.n[2][s[i + 2]]++;
      c.n[3][s[i + 3]]++;
    }
  }
  countSaturations(c, row + x, w - x);
}
#endif
} // namespace

void saturationCdf(const Bitmap *bmp, int cdf[256]) {
  void (*count)(SaturationCounts &, const int *, int) = countSaturations;
#ifdef PELMORA_LANES
  if (Lanes::enabled())
    count = countSaturationLanes;
#endif
  const std::vector<SaturationCounts> parts =
      gather(bmp, SaturationCounts{},
             [count](SaturationCounts &c, const int *row, int w) {
               count(c, row, w);
             });
  std::memset(cdf, 0, sizeof(int) * 256);
  for (const SaturationCounts &c : parts)
    for (int v = 0; v < 256; v++)
      cdf[v] += c.n[0][v] + c.n[1][v] + c.n[2][v] + c.n[3][v];
  for (int v = 1; v < 256; v++)
    cdf[v] += cdf[v - 1];
}

bool mapChannels(const unsigned char table[3][256]) {
  // Two look-ups a pixel in tables of every pair (256 KB each, which stay
  // in the second-level cache): red and green together, blue with alpha,
  // which comes back as it was.
  std::vector<unsigned> red_green(65536), blue_alpha(65536);
  for (int g = 0; g < 256; g++)
    for (int r = 0; r < 256; r++)
      red_green[g << 8 | r] = table[0][r] | (unsigned)table[1][g] << 8;
  for (int a = 0; a < 256; a++)
    for (int b = 0; b < 256; b++)
      blue_alpha[a << 8 | b] = (unsigned)table[2][b] << 16 | (unsigned)a << 24;
  Bitmap *bmp = FX::bmp;
  const unsigned *rg = red_green.data(), *ba = blue_alpha.data();
  return FX::rows([bmp, rg, ba](int y) {
    // The row's ends held apart from the bitmap, which the stores could
    // otherwise change for all the compiler knows.
    unsigned *p = (unsigned *)bmp->row[y] + bmp->clip_left;
    const int n = bmp->clip_w;
    auto mapped = [rg, ba](unsigned c) { return rg[c & 0xffff] | ba[c >> 16]; };
    int x = 0;
#if defined(__SSE2__)
    // The loop is bound by its loads and stores: four pixels gathered into
    // one store take a quarter of them, and the pixels' loads all issue
    // before it.
    for (; x + 4 <= n; x += 4) {
      const __m128i a = _mm_cvtsi32_si128((int)mapped(p[x]));
      const __m128i b = _mm_cvtsi32_si128((int)mapped(p[x + 1]));
      const __m128i c = _mm_cvtsi32_si128((int)mapped(p[x + 2]));
      const __m128i d = _mm_cvtsi32_si128((int)mapped(p[x + 3]));
      _mm_storeu_si128((__m128i *)(p + x),
                       _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b),
                                          _mm_unpacklo_epi32(c, d)));
    }
#endif
    for (; x < n; x++)
      p[x] = mapped(p[x]);
  });
}

double cdfFactor(const Bitmap *bmp) {
  return 255.0 / ((double)bmp->clip_w * bmp->clip_h);
}
} // namespace Tonal
