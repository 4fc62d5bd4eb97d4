#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "FillPicture.h"
#include "app/Project.h"
#include "fx/Frame.h"
#include "fx/StainedGlass.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"

// Stained Glass on a photograph-like picture beside the plain rule it
// replaces, comparing every pixel with every seed. The brute force runs on a
// smaller picture; its time per pixel and seed, times the pixels and seeds
// of the big one, gives the time it would take there.
namespace {
void makePicture(int size) {
  Project::newImage(size, size);
  FillPicture::paint(*Project::bmp);
  FX::bmp = Project::bmp;
}

// range(0) detail, range(1) threads (0 = all), range(2) 1 for uniform seeds,
// range(3) 1 to draw the outlines.
void BM_StainedGlass(benchmark::State &state) {
  const int detail = (int)state.range(0);
  Parallel::setThreads((int)state.range(1));
  makePicture(4096);
  Bitmap *b = Project::bmp;
  const std::vector<int> picture(b->data, b->data + (size_t)b->w * b->h);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(picture.begin(), picture.end(), b->data);
    state.ResumeTiming();
    StainedGlass::apply(detail, 16, state.range(2) != 0, false,
                        state.range(3) != 0);
  }
  state.counters["pixel_seeds"] = benchmark::Counter(
      (double)Project::bmp->clip_w * Project::bmp->clip_h * detail,
      benchmark::Counter::kIsIterationInvariantRate);
  Parallel::setThreads(0);
}
BENCHMARK(BM_StainedGlass)
    ->Args({5000, 1, 0, 0})
    ->Args({50000, 1, 0, 0})
    ->Args({50000, 1, 1, 0})
    ->Args({50000, 1, 0, 1})
    ->Args({5000, 0, 0, 0})
    ->Args({50000, 0, 0, 0})
    ->Args({50000, 0, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The hard case for the index: a flat picture with one 256 x 256 detailed
// square in the middle, where every seed placed on an edge lands, so that
// the pixels far from it have many seeds at nearly the same distance.
// range(0) threads.
void BM_StainedGlassClustered(benchmark::State &state) {
  Parallel::setThreads((int)state.range(0));
  makePicture(4096);
  Bitmap *b = Project::bmp;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      if (std::abs(x - b->w / 2) >= 128 || std::abs(y - b->h / 2) >= 128)
        b->row[y][x] = FillPicture::flat_color;
  const std::vector<int> picture(b->data, b->data + (size_t)b->w * b->h);
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(picture.begin(), picture.end(), b->data);
    state.ResumeTiming();
    StainedGlass::apply(50000, 16, false, false, false);
  }
  Parallel::setThreads(0);
}
BENCHMARK(BM_StainedGlassClustered)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A flat picture with seeds on edges: no position is one, so every seed
// takes all 10000 pairs of draws, one after the other from the shared
// generator. range(0) detail.
void BM_StainedGlassFlat(benchmark::State &state) {
  makePicture(4096);
  Project::bmp->clear(FillPicture::flat_color);
  for (auto _ : state)
    StainedGlass::apply((int)state.range(0), 16, false, false, false);
}
BENCHMARK(BM_StainedGlassFlat)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every pixel against every seed on a 256 x 256 picture: the smallest
// distance first, then the first seed at it, two loops the compiler
// vectorises.
void BM_StainedGlassBruteForce(benchmark::State &state) {
  const int detail = (int)state.range(0);
  makePicture(256);
  Bitmap *b = Project::bmp;
  std::vector<int> sx(detail), sy(detail), colour(detail);
  unsigned s = 1;
  for (int i = 0; i < detail; i++) {
    s = s * 1664525u + 1013904223u;
    sx[i] = (int)((s >> 8) % (unsigned)b->w);
    s = s * 1664525u + 1013904223u;
    sy[i] = (int)((s >> 8) % (unsigned)b->h);
    colour[i] = b->getpixel(sx[i], sy[i]);
  }
  std::vector<int> d(detail);
  for (auto _ : state)
    for (int y = b->clip_top; y <= b->clip_bottom; y++)
      for (int x = b->clip_left; x <= b->clip_right; x++) {
        int best = INT_MAX;
        for (int i = 0; i < detail; i++) {
          const int dx = x - sx[i], dy = y - sy[i];
          d[i] = dx * dx + dy * dy;
          best = std::min(best, d[i]);
        }
        int i = 0;
        while (d[i] != best)
          i++;
        b->row[y][x] = colour[i];
      }
  state.counters["pixel_seeds"] =
      benchmark::Counter((double)b->clip_w * b->clip_h * detail,
                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StainedGlassBruteForce)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
} // namespace
