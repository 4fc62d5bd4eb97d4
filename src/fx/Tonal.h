#ifndef PELMORA_FX_TONAL_H
#define PELMORA_FX_TONAL_H

#include <cstring>
#include <vector>

#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"

// What the tonal effects share: the cumulative histograms they equalize
// with, and the pass that maps every colour of the clip rectangle through a
// function of red, green and blue.
namespace Tonal {
// Statistics over the clip rectangle of bmp in row bands on every core:
// each worker gathers into its own copy of init, f(state, row, width) for
// each row it is given, and the copies come back to be merged. Merging by
// sums of whole numbers, minima or maxima gives the same for every thread
// count. Counts start from an allocation made here, before any row.
template <class State, class F>
std::vector<State> gather(const Bitmap *bmp, const State &init, const F &f) {
  // Padded so that no two workers' states share a cache line.
  struct Part {
    State state;
    char pad[64];
  };
  std::vector<Part> parts(Parallel::threads(), Part{init, {}});
  Parallel::rows(bmp->clip_top, bmp->clip_bottom, [&](int y) {
    f(parts[Parallel::worker()].state, bmp->row[y] + bmp->clip_left,
      bmp->clip_w);
  });
  std::vector<State> states;
  for (const Part &p : parts)
    states.push_back(p.state);
  return states;
}

// hist[c][v]: how many pixels of the clip rectangle have the value v in
// channel c (0 red, 1 green, 2 blue).
void channelHistogram(const Bitmap *bmp, int hist[3][256]);
// cdf[c][v]: how many pixels of the clip rectangle have a value of at most v
// in channel c (0 red, 1 green, 2 blue).
void channelCdf(const Bitmap *bmp, int cdf[3][256]);
// The same for saturation (Blend::rgbToHsv's, 0..255).
void saturationCdf(const Bitmap *bmp, int cdf[256]);
// 255 / (clip width x clip height), which scales a cumulative count to 0..255.
double cdfFactor(const Bitmap *bmp);
// Blend::rgbToHsv's saturation, by table.
int saturation(int c);

// Replaces red, green and blue of every pixel of the clip rectangle of
// FX::bmp by their entries in table, alpha kept, in row bands on every core
// with progress; false on Esc.
bool mapChannels(const unsigned char table[3][256]);

// Replaces every pixel of the clip rectangle of FX::bmp by f(pixel) with the
// pixel's alpha, in row bands on every core with progress; false on Esc. f
// must depend on red, green and blue alone. Photographs repeat colours along
// a row, so each row remembers its last results in a small table: f runs
// once per distinct colour a slot sees, and the pixels are exactly those of
// calling f on each.
template <class F> bool mapColors(const F &f) {
  Bitmap *bmp = FX::bmp;
  return FX::rows([bmp, &f](int y) {
    enum { BITS = 12 };
    unsigned keys[1 << BITS];
    int values[1 << BITS];
    // No colour has the top byte set, so every slot starts empty.
    std::memset(keys, 0xff, sizeof keys);
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const unsigned c = (unsigned)p[x] & 0xffffffu;
      const unsigned slot = (c * 0x9e3779b1u) >> (32 - BITS);
      if (keys[slot] != c) {
        keys[slot] = c;
        values[slot] = f((int)c) & 0xffffff;
      }
      p[x] = values[slot] | (int)((unsigned)p[x] & 0xff000000u);
    }
  });
}
} // namespace Tonal

#endif
