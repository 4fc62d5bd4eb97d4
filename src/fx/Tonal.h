#ifndef PELMORA_FX_TONAL_H
#define PELMORA_FX_TONAL_H

#include <algorithm>
#include <cstring>
#include <vector>

#include "fx/ColorRows.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"

// What the tonal effects share: statistics gathered on every core, the
// cumulative histograms they equalize with, and the passes that map the
// pixels of the clip rectangle through a table or run by run.
namespace Tonal {
// Statistics over the clip rectangle of bmp in row bands on every core:
// each worker gathers into its own copy of init, f(state, row, width) for
// each row it is given, and the copies come back to be merged. Merging by
// sums of whole numbers, minima or maxima gives the same for every thread
// count. The copies are allocated here, before any row is read.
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
// From this many pixels a worker, channelHistogram counts in pairs of
// channels (the same counts, fewer increments).
const long long PAIRS_FROM = 1 << 22;
// cdf[c][v]: how many pixels of the clip rectangle have a value of at most v
// in channel c (0 red, 1 green, 2 blue).
void channelCdf(const Bitmap *bmp, int cdf[3][256]);
// The same for saturation (Blend::rgbToHsv's, 0..255).
void saturationCdf(const Bitmap *bmp, int cdf[256]);
// 255 / (clip width x clip height), which scales a cumulative count to 0..255.
double cdfFactor(const Bitmap *bmp);

// Replaces red, green and blue of every pixel of the clip rectangle of
// FX::bmp by their entries in table, alpha kept, in row bands on every core
// with progress; false on Esc.
bool mapChannels(const unsigned char table[3][256]);

// Runs f(p, n) over every row of the clip rectangle of FX::bmp in runs of
// n <= ColorRows::CHUNK pixels from p on, in row bands on every core with
// progress; false on Esc. f changes the run in place.
template <class F> bool mapRuns(const F &f) {
  Bitmap *bmp = FX::bmp;
  return FX::rows([bmp, &f](int y) {
    int *p = bmp->row[y] + bmp->clip_left;
    for (int x = 0; x < bmp->clip_w; x += ColorRows::CHUNK)
      f(p + x, std::min((int)ColorRows::CHUNK, bmp->clip_w - x));
  });
}

// Runs f(p, n) over every row of the clip rectangle of FX::bmp, p its first
// pixel and n its width, in row bands on every core with progress; false on
// Esc.
template <class F> bool mapRows(const F &f) {
  Bitmap *bmp = FX::bmp;
  return FX::rows(
      [bmp, &f](int y) { f(bmp->row[y] + bmp->clip_left, bmp->clip_w); });
}
} // namespace Tonal

#endif
