#include <benchmark/benchmark.h>

#include "FillPicture.h"
#include "app/Project.h"
#include "fx/Artistic.h"
#include "fx/Frame.h"
#include "raster/Parallel.h"

namespace {
// Artistic on a 2048 x 2048 photograph-like picture: range(0) the amount,
// range(1) the threads (0 = all).
void BM_Artistic(benchmark::State &state) {
  Parallel::setThreads((int)state.range(1));
  Project::newImage(2048, 2048);
  FX::bmp = Project::bmp;
  for (auto _ : state) {
    state.PauseTiming();
    FillPicture::paint(*Project::bmp);
    state.ResumeTiming();
    Artistic::apply((int)state.range(0));
  }
  Parallel::setThreads(0);
}
BENCHMARK(BM_Artistic)
    ->Args({3, 1})
    ->Args({3, 0})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
} // namespace
