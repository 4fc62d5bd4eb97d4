#include <benchmark/benchmark.h>

#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Stroke.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"

namespace {
// A freehand stroke 4000 pixels long with the 88-pixel round brush, in
// motion events 8 pixels apart down a diagonal, on a 3200 x 3200 picture.
const int steps = 4000 / 8;
const int start = 200;
// 8 pixels along the diagonal: 5.66 on each axis, kept on whole pixels.
int along(int i) {
  return start + i * 4000 / steps * 707 / 1000;
}

void setUp() {
  if (!Project::bmp || Project::bmp->clip_w != 3200)
    Project::newImage(3200, 3200);
  Project::brush->make(Brush::CIRCLE, 88);
  Project::brush->aa = 0;
  Project::stroke->type = Stroke::FREE;
  Project::stroke->origin = Project::stroke->constrain = false;
}

// The coverage as the drag sweeps it, one motion event after another.
void BM_StrokeSweepPlain(benchmark::State &state) {
  setUp();
  Stroke *s = Project::stroke;
  for (auto _ : state) {
    s->begin(start, start, 0, 0, 1);
    for (int i = 1; i <= steps; i++)
      s->draw(along(i), along(i), 0, 0, 1);
    benchmark::DoNotOptimize(Project::map->data);
  }
}
BENCHMARK(BM_StrokeSweepPlain)->Unit(benchmark::kMillisecond);

// The anti-aliased end of the same stroke: the map cleared and every
// recorded segment swept anti-aliased.
void BM_StrokeEndAntialiased(benchmark::State &state) {
  setUp();
  Stroke *s = Project::stroke;
  s->begin(start, start, 0, 0, 1);
  for (int i = 1; i <= steps; i++)
    s->draw(along(i), along(i), 0, 0, 1);
  Map *map = Project::map;
  for (auto _ : state) {
    map->clear(0);
    map->thick = 0;
    for (int i = 0; i + 1 < s->polycount; i++)
      s->drawBrushLineAA(s->polycachex[i + 1], s->polycachey[i + 1],
                         s->polycachex[i], s->polycachey[i], 255);
    benchmark::DoNotOptimize(map->data);
  }
}
BENCHMARK(BM_StrokeEndAntialiased)->Unit(benchmark::kMillisecond);
} // namespace
