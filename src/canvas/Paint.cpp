#include "canvas/Paint.h"

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "raster/Blend.h"
#include "raster/Map.h"

namespace {
bool active = false;

// Ends the stroke, renders it in the brush's blending mode and returns to
// the normal mode, which every other drawing in the program expects.
void finish(View *view) {
  Project::stroke->end(view->image_x, view->image_y);
  {
    Blend::Scope mode(Project::brush->blend);
    Render::begin();
  }
  active = false;
  view->drawMain(true);
}

// Shows the brush footprint under the pointer in the paint colour. The
// 48-cell half-width covers the largest brush.
void hover(View *view) {
  Stroke *stroke = Project::stroke;
  Map *map = Project::map;
  const int x = view->image_x, y = view->image_y;
  const int lx = view->last_image_x, ly = view->last_image_y;
  map->rectfill(lx - 48, ly - 48, lx + 48, ly + 48, 0);
  map->rectfill(x - 48, y - 48, x + 48, y + 48, 0);
  stroke->drawBrush(x, y, 255);
  stroke->size(x - 48, y - 48, x + 48, y + 48);
  stroke->makeBlitRect(stroke->x1, stroke->y1, stroke->x2, stroke->y2, view->ox,
                       view->oy, 96, view->zoom);
  view->drawMain(false);
  stroke->previewPaint(view->back_buffer, view->ox, view->oy, view->zoom,
                       view->swap_rb);
  view->redraw();
}
} // namespace

void Paint::push(View *view) {
  Stroke *stroke = Project::stroke;
  if (!active || stroke->type != Stroke::POLYGON) {
    stroke->begin(view->image_x, view->image_y, view->ox, view->oy, view->zoom);
    active = true;
  } else if (view->double_click) {
    finish(view);
    view->drawMain(true);
  } else {
    stroke->draw(view->image_x, view->image_y, view->ox, view->oy, view->zoom);
  }
}

void Paint::drag(View *view) {
  Stroke *stroke = Project::stroke;
  if (stroke->type == Stroke::POLYGON)
    return;
  stroke->draw(view->image_x, view->image_y, view->ox, view->oy, view->zoom);
  view->drawMain(false);
  stroke->previewPaint(view->back_buffer, view->ox, view->oy, view->zoom,
                       view->swap_rb);
  view->redraw();
}

void Paint::release(View *view) {
  if (active && Project::stroke->type != Stroke::POLYGON)
    finish(view);
  view->drawMain(true);
}

void Paint::move(View *view) {
  Stroke *stroke = Project::stroke;
  switch (stroke->type) {
  case Stroke::FREE:
  case Stroke::LINE:
  case Stroke::RECT:
  case Stroke::OVAL:
    hover(view);
    break;
  case Stroke::POLYGON:
    if (active) {
      stroke->polyline(view->image_x, view->image_y, view->ox, view->oy,
                       view->zoom);
      view->drawMain(false);
      stroke->preview(view->back_buffer, view->ox, view->oy, view->zoom);
      view->redraw();
    }
    break;
  default:
    break;
  }
}

void Paint::done(View *) {}

void Paint::redraw(View *view) {
  if (!active)
    return;
  // Reported idle meanwhile, so that the canvas copies the whole view.
  active = false;
  view->drawMain(false);
  Project::stroke->preview(view->back_buffer, view->ox, view->oy, view->zoom);
  view->redraw();
  active = true;
}

bool Paint::isActive() {
  return active;
}

void Paint::reset() {
  active = false;
}
