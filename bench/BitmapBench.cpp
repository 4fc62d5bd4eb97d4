#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "raster/Bitmap.h"

namespace {
const int screen_w = 1920, screen_h = 1080;

// A deterministic picture, opaque like a photograph or, with translucent,
// with an eighth of its area in translucent blocks.
Bitmap *picture(int w, int h, bool translucent = false) {
  Bitmap *b = new Bitmap(w, h);
  unsigned s = 1;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      s = s * 1664525u + 1013904223u;
      const unsigned a =
          translucent && (x / 64 + y / 64) % 8 == 0 ? (s >> 24) : 255;
      b->row[y][x] = (int)((s >> 8 & 0xffffff) | a << 24);
    }
  return b;
}

void copyBytes(benchmark::State &state, size_t bytes) {
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes);
}

// The memcpy of a full back buffer, the yardstick for the stretchers.
void BM_MemcpyScreen(benchmark::State &state) {
  copyBytes(state, (size_t)screen_w * screen_h * 4);
}
BENCHMARK(BM_MemcpyScreen);

// A canvas redraw: the view of a large picture at a zoom, into a full-screen
// back buffer, as the canvas computes its source size.
void stretchView(benchmark::State &state, Bitmap *src, float zoom) {
  Bitmap dest(screen_w, screen_h);
  const int sw = std::min(src->w, (int)(screen_w / zoom) + 2);
  const int sh = std::min(src->h, (int)(screen_h / zoom) + 2);
  const int dw = (int)(zoom * sw), dh = (int)(zoom * sh);
  const int overx = zoom >= 2 ? dw - screen_w : 0;
  const int overy = zoom >= 2 ? dh - screen_h : 0;
  for (auto _ : state) {
    src->pointStretch(&dest, 0, 0, sw, sh, 0, 0, dw, dh, overx, overy, true);
    benchmark::DoNotOptimize(dest.data);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * screen_w * screen_h *
                          4);
}

void BM_PointStretch(benchmark::State &state) {
  static Bitmap *src = picture(8192, 8192);
  stretchView(state, src, state.range(0) / 100.0f);
}
BENCHMARK(BM_PointStretch)->Arg(25)->Arg(100)->Arg(400)->Arg(1600);

void BM_PointStretchTranslucent(benchmark::State &state) {
  static Bitmap *src = picture(8192, 8192, true);
  stretchView(state, src, state.range(0) / 100.0f);
}
BENCHMARK(BM_PointStretchTranslucent)->Arg(100);

// The pan overview: the whole picture into the view.
void BM_FastStretch(benchmark::State &state) {
  static Bitmap *src = picture(4096, 4096);
  Bitmap dest(screen_w, screen_h);
  for (auto _ : state) {
    src->fastStretch(&dest, 0, 0, src->w, src->h, 0, 0, 1080, 1080, true);
    benchmark::DoNotOptimize(dest.data);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * 1080 * 1080 * 4);
}
BENCHMARK(BM_FastStretch);

void BM_MemcpyOverview(benchmark::State &state) {
  copyBytes(state, (size_t)1080 * 1080 * 4);
}
BENCHMARK(BM_MemcpyOverview);

void BM_Scale4096To1024(benchmark::State &state) {
  static Bitmap *src = picture(4096, 4096);
  Bitmap dest(1024, 1024);
  for (auto _ : state) {
    src->scale(&dest);
    benchmark::DoNotOptimize(dest.data);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * 1024 * 1024 * 4);
}
BENCHMARK(BM_Scale4096To1024)->Unit(benchmark::kMillisecond);

void BM_MemcpyScaled(benchmark::State &state) {
  copyBytes(state, (size_t)1024 * 1024 * 4);
}
BENCHMARK(BM_MemcpyScaled);
} // namespace
