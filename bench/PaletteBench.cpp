/*
 * Times rebuilding the lookup table for two palettes, and single colour lookups.
 */
#include <benchmark/benchmark.h>

#include "palette/Palette.h"

// The lookup table is rebuilt at start-up and on every preset.
static void BM_FillTable332(benchmark::State &state) {
  Palette pal;
  pal.set332();
  for (auto _ : state)
    pal.fillTable();
}
BENCHMARK(BM_FillTable332)->Unit(benchmark::kMillisecond);

static void BM_FillTableDefault(benchmark::State &state) {
  Palette pal;
  for (auto _ : state)
    pal.fillTable();
}
BENCHMARK(BM_FillTableDefault)->Unit(benchmark::kMillisecond);

static void BM_Lookup(benchmark::State &state) {
  Palette pal;
  pal.setWebSafe();
  int c = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pal.lookup(c));
    // The step is odd, so c passes through all 2^24 colours before it repeats, rather than looking
    // up one colour again and again.
    c = (c + 0x010305) & 0xffffff;
  }
}
BENCHMARK(BM_Lookup);
