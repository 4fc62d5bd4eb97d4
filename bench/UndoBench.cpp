#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/Project.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"

namespace {
// An 8192 x 8192 picture; with its border the storage is 8320 x 8320.
const int side = 8192;

size_t pictureBytes() {
  return (size_t)side * side * sizeof(int);
}

size_t storageBytes() {
  return (size_t)Project::bmp->w * Project::bmp->h * sizeof(int);
}

size_t residentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(statm);
  }
  return (size_t)resident * (size_t)sysconf(_SC_PAGESIZE);
}

// A 12 x 12 solid stroke at (x, y), rendered as a release of the mouse
// renders it: the undo push included.
void smallStroke(int x, int y) {
  Map *map = Project::map;
  Project::stroke->size(x, y, x + 11, y + 11);
  for (int j = y; j < y + 12; j++)
    std::memset(map->row[j] + x, 255, 12);
  Render::begin();
  for (int j = y; j < y + 12; j++)
    std::memset(map->row[j] + x, 0, 12);
}

// The steady state of painting: a push after a small change, with ten
// levels of history already kept.
void BM_UndoPush8192(benchmark::State &state) {
  Project::newImage(side, side);
  Undo::init();
  for (int i = 0; i < 10; i++)
    smallStroke(500 + 600 * i, 4000);
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Project::bmp->rectfill(500 + 7 * (i % 1000), 5000, 511 + 7 * (i % 1000),
                           5011, (int)0xff00ff00, 0);
    i++;
    state.ResumeTiming();
    Undo::push();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)storageBytes());
  Undo::init();
  Project::newImage(640, 480);
}

// The dearest push: after two undos the newest undo level is a difference,
// so the picture is copied whole into memory just allocated.
void BM_UndoPushAfterUndos8192(benchmark::State &state) {
  Project::newImage(side, side);
  Undo::init();
  for (int i = 0; i < 10; i++)
    smallStroke(500 + 600 * i, 4000);
  for (auto _ : state) {
    state.PauseTiming();
    smallStroke(500, 5000);
    smallStroke(600, 5000);
    Undo::pop();
    Undo::pop();
    state.ResumeTiming();
    Undo::push();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)storageBytes());
  Undo::init();
  Project::newImage(640, 480);
}

void BM_Memcpy8192(benchmark::State &state) {
  const size_t n = (size_t)(side + 128) * (side + 128);
  std::vector<int> src(n, 1), dst(n, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n * sizeof(int));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)n * 4);
}

// What the process holds, as a multiple of the picture's bytes, after ten
// small strokes, after ten undos, and after a new stroke has dropped the
// redo history.
void BM_UndoMemory8192(benchmark::State &state) {
  for (auto _ : state) {
    Project::newImage(side, side);
    Undo::init();
    for (int i = 0; i < 10; i++)
      smallStroke(500 + 600 * i, 4000);
    state.counters["after_strokes"] =
        (double)residentBytes() / (double)pictureBytes();
    for (int i = 0; i < 10; i++)
      Undo::pop();
    state.counters["after_undos"] =
        (double)residentBytes() / (double)pictureBytes();
    smallStroke(500, 6000);
    state.counters["after_new_stroke"] =
        (double)residentBytes() / (double)pictureBytes();
    state.counters["history"] = (double)Undo::bytes() / (double)pictureBytes();
    Undo::init();
    Project::newImage(640, 480);
  }
}
} // namespace

BENCHMARK(BM_UndoPush8192)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UndoPushAfterUndos8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Memcpy8192)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoMemory8192)->Iterations(1)->Unit(benchmark::kMillisecond);
