#ifndef PELMORA_BENCH_DIAGONAL_STROKE_H
#define PELMORA_BENCH_DIAGONAL_STROKE_H

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"

// A finished stroke's coverage and rectangle, kept to be put back before
// every render of a benchmark, outside the timing.
struct SavedStroke {
  std::vector<unsigned char> cells;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

  void save() {
    const Map *m = Project::map;
    const Stroke *s = Project::stroke;
    cells.assign(m->data, m->data + (size_t)m->w * m->h);
    x1 = s->x1;
    y1 = s->y1;
    x2 = s->x2;
    y2 = s->y2;
  }
  void restore() {
    std::memcpy(Project::map->data, cells.data(), cells.size());
    Project::stroke->size(x1, y1, x2, y2);
  }
};

// A freehand stroke with the 88-pixel round brush from the top-left of the
// picture straight down to the right, length pixels on each axis, drawn in
// motion events 8 pixels apart on a picture 256 pixels larger each way. The
// coverage is built once; restore puts it and the rectangle back before
// every render. The ten undo slots are filled first, so that every render's
// snapshot reuses one, as in a long session.
struct DiagonalStroke : SavedStroke {
  explicit DiagonalStroke(int length) {
    if (!Project::bmp || Project::bmp->clip_w != length + 256)
      Project::newImage(length + 256, length + 256);
    Undo::init();
    Blend::set(Blend::NORMAL);
    Brush *b = Project::brush;
    b->make(Brush::CIRCLE, 88);
    b->aa = 0;
    b->trans = 0;
    b->color = (int)0xff4080c0;
    Stroke *s = Project::stroke;
    s->type = Stroke::FREE;
    s->origin = s->constrain = false;
    const int start = Project::overscroll + 128;
    s->begin(start, start, 0, 0, 1);
    for (int i = 8; i <= length; i += 8)
      s->draw(start + i, start + i, 0, 0, 1);
    s->end(start + length, start + length);
    save();
    for (int i = 0; i < 10; i++)
      Undo::push();
  }
  ~DiagonalStroke() { Undo::init(); }
};

// The benchmarks of the diagonal stroke take every paint mode at soft edge
// 0, 3 and 7 and lengths 1024 to 8192 (arguments mode, edge, length).
inline void diagonalStrokeArguments(benchmark::internal::Benchmark *b) {
  b->ArgsProduct(
       {{Render::SOLID, Render::ANTIALIASED, Render::COARSE, Render::FINE,
         Render::BLUR, Render::WATERCOLOR, Render::CHALK},
        {0, 3, 7},
        {1024, 2048, 4096, 8192}})
      ->ArgNames({"mode", "edge", "length"});
}

#endif
