#include "canvas/Paint.h"

#include <algorithm>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

namespace {
bool active = false;

// The screen rectangle of the last hover preview, to take it away again.
bool hover_shown = false;
int hover_x, hover_y, hover_w, hover_h;

// Below 1:1 a cell's rectangle can reach a pixel past the screen rectangle
// the stroke computed for it: what is rendered again reaches that much
// further than what is copied, so that the back buffer stays as a whole
// render with the whole preview would leave it.
const int reach = 2;

// The smallest rectangle holding both.
void unite(int *x, int *y, int *w, int *h, int x2, int y2, int w2, int h2) {
  const int l = std::min(*x, x2), t = std::min(*y, y2);
  *w = std::max(*x + *w, x2 + w2) - l;
  *h = std::max(*y + *h, y2 + h2) - t;
  *x = l;
  *y = t;
}

// Ends the stroke, renders it in the brush's blending mode and returns to
// the normal mode, which every other drawing in the program expects. The
// render shows again what it changed; what the previews drew beyond that
// (the last update of a shape drawn afresh on every update, the hover
// footprint before the press) is rendered again with it, so that the
// screen shows what a whole redraw would. A polygon's rubber band may lie
// anywhere: the whole view is drawn after one. A stroke that cannot be
// finished for want of memory is refused before anything is recorded.
void finish(View *view) {
  Stroke *stroke = Project::stroke;
  view->markStale(stroke->blitx - reach, stroke->blity - reach,
                  stroke->blitw + 2 * reach, stroke->blith + 2 * reach);
  if (hover_shown)
    view->markStale(hover_x - reach, hover_y - reach, hover_w + 2 * reach,
                    hover_h + 2 * reach);
  bool shown = false;
  if (!stroke->end(view->image_x, view->image_y)) {
    Dialog::outOfMemory();
  } else {
    Blend::Scope mode(Project::brush->blend);
    shown = Render::begin();
  }
  active = false;
  if (!shown || stroke->type == Stroke::POLYGON)
    view->drawMain(true);
  else if (Gui::getClone() && !view->panning)
    // The render drew the clone cursor where the stroke was taking from;
    // at rest it goes back to the source.
    view->drawCloneCursor();
}

// Renders the view again inside the rectangle and paints the preview there;
// false when the whole view had to be rendered, and the whole preview
// painted.
bool previewPart(View *view, int x, int y, int w, int h) {
  Stroke *stroke = Project::stroke;
  x -= reach;
  y -= reach;
  w += 2 * reach;
  h += 2 * reach;
  if (view->drawMainRect(x, y, w, h)) {
    stroke->previewPaint(view->back_buffer, view->ox, view->oy, view->zoom,
                         view->swap_rb, x, y, w, h);
    return true;
  }
  stroke->previewPaint(view->back_buffer, view->ox, view->oy, view->zoom,
                       view->swap_rb);
  return false;
}

// Shows the brush footprint under the pointer in the paint colour. The
// 48-cell half-width covers the largest brush. Only where the last preview
// was and where this one goes is rendered and copied again.
void hover(View *view) {
  Stroke *stroke = Project::stroke;
  Map *map = Project::map;
  const int x = view->image_x, y = view->image_y;
  const int lx = view->last_image_x, ly = view->last_image_y;
  map->rectfill(lx - 48, ly - 48, lx + 48, ly + 48, 0);
  map->rectfill(x - 48, y - 48, x + 48, y + 48, 0);
  stroke->drawBrush(x, y, 255);
  stroke->size(x - 48, y - 48, x + 48, y + 48);
  // The footprint lies within the square's own cells: their screen
  // rectangle, with the margin of a one-cell brush, is all that changes.
  // The stroke's rectangle then takes the margin of the largest brush, as
  // a brush stroke's does.
  stroke->makeBlitRect(stroke->x1, stroke->y1, stroke->x2, stroke->y2, view->ox,
                       view->oy, 1, view->zoom);
  const int fx = stroke->blitx, fy = stroke->blity;
  const int fw = stroke->blitw, fh = stroke->blith;
  stroke->makeBlitRect(stroke->x1, stroke->y1, stroke->x2, stroke->y2, view->ox,
                       view->oy, 96, view->zoom);
  int rx = fx, ry = fy, rw = fw, rh = fh;
  if (hover_shown)
    unite(&rx, &ry, &rw, &rh, hover_x, hover_y, hover_w, hover_h);
  hover_shown = true;
  hover_x = fx;
  hover_y = fy;
  hover_w = fw;
  hover_h = fh;
  if (previewPart(view, rx, ry, rw, rh))
    view->redrawRect(rx, ry, rw, rh);
  else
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
  } else {
    stroke->draw(view->image_x, view->image_y, view->ox, view->oy, view->zoom);
  }
}

// Each drag renders and copies again only what the update touched: the new
// segment's rectangle, and for the shapes that are drawn afresh on every
// update the previous shape's rectangle too. With no stroke under way (Esc
// or an undo abandoned it, or the press only set the clone source) there is
// nothing to extend: drawing would show paint that the release never lays.
void Paint::drag(View *view) {
  Stroke *stroke = Project::stroke;
  if (!active || stroke->type == Stroke::POLYGON)
    return;
  const int px = stroke->blitx, py = stroke->blity;
  const int pw = stroke->blitw, ph = stroke->blith;
  stroke->draw(view->image_x, view->image_y, view->ox, view->oy, view->zoom);
  if (stroke->type != Stroke::FREE && stroke->type != Stroke::FREE_FILL)
    unite(&stroke->blitx, &stroke->blity, &stroke->blitw, &stroke->blith, px,
          py, pw, ph);
  int rx, ry, rw, rh;
  if (!view->toolRect(&rx, &ry, &rw, &rh))
    rw = rh = -2 * reach;
  previewPart(view, rx, ry, rw, rh);
  view->redraw();
}

void Paint::release(View *view) {
  if (active && Project::stroke->type != Stroke::POLYGON)
    finish(view);
  else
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
