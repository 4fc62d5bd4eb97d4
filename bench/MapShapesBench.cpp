#include <benchmark/benchmark.h>

#include "raster/Map.h"

#include <cmath>
#include <cstring>
#include <vector>

// Shapes that cover a 2048 x 2048 map, each beside a memset of the same
// map bytes so that the shapes read as a multiple of the memory bandwidth.

namespace {

const int kSide = 2048;

void BM_MapMemset(benchmark::State &state) {
  Map m(kSide, kSide);
  int v = 0;
  for (auto _ : state) {
    std::memset(m.data, v++ & 0xff, (size_t)kSide * kSide);
    benchmark::DoNotOptimize(m.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kSide * kSide);
}
BENCHMARK(BM_MapMemset);

void BM_MapOvalfillAA(benchmark::State &state) {
  Map m(kSide, kSide);
  m.clear(0);
  m.thick = (int)state.range(0);
  for (auto _ : state) {
    m.ovalfillAA(0, 0, kSide - 1, kSide - 1, 255);
    benchmark::DoNotOptimize(m.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kSide * kSide);
}
BENCHMARK(BM_MapOvalfillAA)->Arg(0)->Arg(1);

void BM_MapOvalfill(benchmark::State &state) {
  Map m(kSide, kSide);
  m.clear(0);
  for (auto _ : state) {
    m.ovalfill(0, 0, kSide - 1, kSide - 1, 255);
    benchmark::DoNotOptimize(m.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kSide * kSide);
}
BENCHMARK(BM_MapOvalfill);

// A star of state.range(0) points whose tips reach the map's edges and
// whose inner points sit at 60% of the radius.
void starPoints(int n, std::vector<int> &px, std::vector<int> &py) {
  px.resize(n);
  py.resize(n);
  const double c = (kSide - 1) / 2.0;
  for (int i = 0; i < n; i++) {
    const double r = (i & 1) ? 0.6 * c : c;
    const double a = 2 * M_PI * i / n;
    px[i] = (int)std::lround(c + r * std::cos(a));
    py[i] = (int)std::lround(c + r * std::sin(a));
  }
}

void BM_MapPolyfillAA(benchmark::State &state) {
  Map m(kSide, kSide);
  m.clear(0);
  std::vector<int> sx, sy;
  starPoints((int)state.range(0), sx, sy);
  std::vector<int> px(sx.size()), py(sy.size());
  for (auto _ : state) {
    // The fill leaves the lists scaled; each pass starts from the original.
    px = sx;
    py = sy;
    m.polyfillAA(px.data(), py.data(), (int)px.size(), 0, kSide, 255);
    benchmark::DoNotOptimize(m.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kSide * kSide);
}
BENCHMARK(BM_MapPolyfillAA)->Arg(300);

void BM_MapPolyfill(benchmark::State &state) {
  Map m(kSide, kSide);
  m.clear(0);
  std::vector<int> px, py;
  starPoints((int)state.range(0), px, py);
  for (auto _ : state) {
    m.polyfill(px.data(), py.data(), (int)px.size(), 0, kSide, 255);
    benchmark::DoNotOptimize(m.data);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)kSide * kSide);
}
BENCHMARK(BM_MapPolyfill)->Arg(300);

} // namespace
