/*
 * Times the Fourier transform of a picture in each direction, once with one thread and once with
 * the full set. Rebuilding the picture and resetting the undo state happen with the clock paused,
 * and the thread setting is put back to 0 after each benchmark.
 */
#include <benchmark/benchmark.h>

#include "app/Project.h"
#include "fx/FX.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"

namespace {
// A 2048 x 2048 photograph-like picture as the project image.
void makePicture() {
  Project::newImage(2048, 2048);
  Bitmap *b = Project::bmp;
  unsigned s = 7;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      s = s * 1664525u + 1013904223u;
      // The top bits of s add grain of 0 to 15 to red and 0 to 7 to blue.
      b->row[y][x] = makeRgb((x / 3 + (s >> 28)) & 255, (y / 5) & 255,
                             ((x + y) / 7 + (s >> 29)) & 255);
    }
}

// Forward FFT of the picture (range(0) threads, 0 = all).
void BM_ForwardFFT(benchmark::State &state) {
  Parallel::setThreads((int)state.range(0));
  Undo::init();
  for (auto _ : state) {
    state.PauseTiming();
    makePicture();
    Undo::init();
    state.ResumeTiming();
    FX::forwardFFT();
  }
  Parallel::setThreads(0);
  Undo::init();
}
BENCHMARK(BM_ForwardFFT)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_InverseFFT(benchmark::State &state) {
  Parallel::setThreads((int)state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    makePicture();
    // The inverse needs a transformed picture to start from, made here untimed.
    FX::forwardFFT();
    Undo::init();
    state.ResumeTiming();
    FX::inverseFFT();
  }
  Parallel::setThreads(0);
  Undo::init();
}
BENCHMARK(BM_InverseFFT)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
