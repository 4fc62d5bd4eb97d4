#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"

namespace {
// A 4096 x 4096 storage (the picture plus its border).
const int side = 4096 - 128;

void BM_UndoPush4096(benchmark::State &state) {
  Project::newImage(side, side);
  Undo::init();
  // Fill every slot once so that the timed pushes reuse warm snapshots, as
  // they do in a long session.
  for (int i = 0; i < 10; i++)
    Undo::push();
  for (auto _ : state) {
    Undo::push();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)Project::bmp->w *
                          Project::bmp->h * 4);
  Undo::init();
}

void BM_Memcpy4096(benchmark::State &state) {
  const size_t n = (size_t)4096 * 4096;
  std::vector<int> src(n, 1);
  // Ten destinations, cycled like the undo slots.
  std::vector<std::vector<int>> dst(10, std::vector<int>(n, 0));
  size_t i = 0;
  for (auto _ : state) {
    std::memcpy(dst[i].data(), src.data(), n * sizeof(int));
    i = (i + 1) % dst.size();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)n * 4);
}
} // namespace

BENCHMARK(BM_UndoPush4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy4096)->Unit(benchmark::kMillisecond);
