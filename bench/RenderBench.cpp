/*
 * Times Render::begin() on strokes prepared through the shared Project state: a large filled oval,
 * a long freehand zigzag and a diagonal of varying length. Each pass restores the saved stroke
 * with the clock paused, then renders in the paint mode taken from the benchmark's first argument.
 * One further benchmark runs the reference airbrush search on the oval for comparison.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "../tests/unit/FineAirbrushReference.h"
#include "DiagonalStroke.h"
#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "ui/Gui.h"

namespace {
// A 1200 x 1200 picture; the stroke is built once and its map and rectangle
// restored before every render, outside the timing.
struct Scene : SavedStroke {
  explicit Scene(bool oval) {
    Project::newImage(2200, 1200);
    Undo::init();
    Blend::set(Blend::NORMAL);
    Brush *b = Project::brush;
    b->aa = 0;
    b->trans = 0;
    b->edge = 0;
    b->color = (int)0xffffffff;
    Stroke *s = Project::stroke;
    s->origin = s->constrain = false;
    if (oval) {
      b->make(Brush::CIRCLE, 1);
      s->type = Stroke::OVAL_FILL;
      // The corners are inclusive, so each side covers 1163 - 164 + 1 = 1000 pixels.
      s->begin(164, 164, 0, 0, 1);
      s->draw(1163, 1163, 0, 0, 1);
      s->end(1163, 1163);
    } else {
      b->make(Brush::CIRCLE, 88);
      s->type = Stroke::FREE;
      s->begin(164, 600, 0, 0, 1);
      // The path is a triangle wave: x = 184 gives y = 784, x = 204 gives 796 and x = 384 is back
      // down at 616.
      for (int x = 184; x <= 2164; x += 20)
        s->draw(x, 600 + (x % 400 < 200 ? x % 200 : 200 - x % 200), 0, 0, 1);
      s->end(2164, 600);
    }
    save();
  }
};

void renderMode(benchmark::State &state, bool oval) {
  Scene scene(oval);
  Gui::setPaintMode((int)state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    scene.restore();
    state.ResumeTiming();
    Render::begin();
    benchmark::DoNotOptimize(Project::bmp->data[0]);
  }
}

void BM_RenderOval1000(benchmark::State &state) {
  renderMode(state, true);
}
void BM_RenderFreehand88(benchmark::State &state) {
  renderMode(state, false);
}

// The linear search the distance transform replaces, on the same oval.
void BM_FineAirbrushBruteForceOval1000(benchmark::State &state) {
  Scene scene(true);
  for (auto _ : state) {
    state.PauseTiming();
    scene.restore();
    Stroke *s = Project::stroke;
    // The rectangle grows by one pixel on every side. Without the restore above, it would grow
    // again on each pass.
    s->x1--;
    s->y1--;
    s->x2++;
    s->y2++;
    s->clip();
    state.ResumeTiming();
    std::vector<int> t =
        fineAirbrushReference(*Project::map, s->x1, s->y1, s->x2, s->y2, 0, 0);
    benchmark::DoNotOptimize(t.data());
  }
}

// The diagonal stroke rendered without a window: lengths 1024 to 8192, in
// every mode at soft edge 0, 3 and 7.
void BM_RenderDiagonal(benchmark::State &state) {
  static DiagonalStroke *scene = nullptr;
  static int scene_length = 0;
  const int length = (int)state.range(2);
  // The benchmark function is entered many times, so the scene is kept between calls and rebuilt
  // only when the length changes.
  if (scene_length != length) {
    delete scene;
    scene = new DiagonalStroke(length);
    scene_length = length;
  }
  Gui::setPaintMode((int)state.range(0));
  // Set on every call, because a reused scene comes with the edge of the previous run.
  Project::brush->edge = (int)state.range(1);
  for (auto _ : state) {
    state.PauseTiming();
    scene->restore();
    state.ResumeTiming();
    Render::begin();
    benchmark::DoNotOptimize(Project::bmp->data[0]);
  }
}
} // namespace

BENCHMARK(BM_RenderDiagonal)
    ->Apply(diagonalStrokeArguments)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// DenseRange includes both ends, so CHALK is measured too.
BENCHMARK(BM_RenderOval1000)
    ->DenseRange(Render::SOLID, Render::CHALK)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFreehand88)
    ->DenseRange(Render::SOLID, Render::CHALK)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FineAirbrushBruteForceOval1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
