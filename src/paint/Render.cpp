#include "paint/Render.h"

#include <FL/Fl.H>

#include <algorithm>
#include <new>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Coverage.h"
#include "paint/RenderModes.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace {
View *view;

// Polled after every row or pass: Esc stops the render, and now and then
// the canvas shows the work so far and the toolkit handles events.
bool cancelled() {
  switch (Gui::pace()) {
  case Gui::PACE_CANCEL:
    return true;
  case Gui::PACE_REPAINT:
    if (view) {
      view->drawMain(true);
      Fl::check();
    }
    break;
  default:
    break;
  }
  return false;
}

void run(int mode, const RenderModes::Job &job) {
  switch (mode) {
  case Render::SOLID:
    RenderModes::solid(job);
    break;
  case Render::ANTIALIASED:
    RenderModes::antialiased(job);
    break;
  case Render::COARSE:
    RenderModes::airbrush(job, false);
    break;
  case Render::FINE:
    RenderModes::fineAirbrush(job);
    break;
  case Render::BLUR:
    RenderModes::gaussian(job);
    break;
  case Render::WATERCOLOR:
    RenderModes::watercolor(job);
    break;
  default:
    RenderModes::airbrush(job, true);
    break;
  }
}

// How far beyond the stroke's rectangle each mode may paint.
int margin(int mode, int edge) {
  switch (mode) {
  case Render::BLUR:
    return ((edge + 2) * (edge + 2) + 1) / 2 + 1;
  case Render::WATERCOLOR:
    return 3 << edge;
  default:
    return 1;
  }
}
} // namespace

namespace Render {
bool begin() {
  const int mode = Gui::getPaintMode();
  if (mode < SOLID || mode > CHALK)
    return false;
  const Brush *brush = Project::brush;
  Stroke *stroke = Project::stroke;
  view = Gui::getView();
  // The soft-edge strip offers 0 to 7; anything else would overflow the
  // shifts below.
  const int edge = std::clamp(brush->edge, 0, 7);

  const int e = margin(mode, edge);
  stroke->x1 -= e;
  stroke->y1 -= e;
  stroke->x2 += e;
  stroke->y2 += e;
  stroke->clip();
  if (view)
    stroke->makeBlitRect(stroke->x1, stroke->y1, stroke->x2, stroke->y2,
                         view->ox, view->oy, 1, view->zoom);
  // The clone snapshot must sit at the rectangle that is rendered, which the
  // margin has just moved.
  if ((Clone::active &&
       !Clone::refresh(stroke->x1, stroke->y1, stroke->x2, stroke->y2)) ||
      !Undo::push()) {
    Dialog::outOfMemory();
    return false;
  }
  Gui::Busy busy;
  if (view)
    view->busy = true;

  try {
    // A stroke wholly outside the image leaves nothing to paint.
    if (stroke->x1 <= stroke->x2 && stroke->y1 <= stroke->y2) {
      const RenderModes::Job job{Project::bmp, Project::map, stroke,
                                 brush->color, brush->trans, edge,
                                 stroke->x1,   stroke->y1,   stroke->x2,
                                 stroke->y2,   cancelled};
      Gui::startPacing();
      run(mode, job);
    }
  } catch (const std::bad_alloc &) {
    // The stroke is refused as a whole: what it painted goes.
    Undo::revert();
    Dialog::outOfMemory();
  }

  if (view) {
    // Only the rendered rectangle changed. Its screen rectangle is taken
    // anew, as a repaint meanwhile may have moved the view, and widened by
    // the pixel or two that a cell's stretched columns and rows can reach
    // past the rounded corners between zooms.
    const int pad = 4;
    stroke->makeBlitRect(stroke->x1, stroke->y1, stroke->x2, stroke->y2,
                         view->ox, view->oy, 1, view->zoom);
    stroke->blitx -= pad;
    stroke->blity -= pad;
    stroke->blitw += 2 * pad;
    stroke->blith += 2 * pad;
    view->drawMainPart(stroke->blitx, stroke->blity, stroke->blitw,
                       stroke->blith);
    view->busy = false;
  }
  return true;
}
} // namespace Render

namespace RenderModes {
void solid(const Job &job) {
  for (int y = job.y1; y <= job.y2; y++) {
    const unsigned char *p = job.map->row[y];
    for (int x = Coverage::nextCovered(p, job.x1, job.x2); x <= job.x2;
         x = Coverage::nextCovered(p, x + 1, job.x2))
      job.paint(x, y, job.trans);
    if (job.cancelled())
      return;
  }
}

// Full coverage paints at the brush's transparency, thin coverage fades
// toward invisible.
void antialiased(const Job &job) {
  const int trans = job.trans;
  for (int y = job.y1; y <= job.y2; y++) {
    const unsigned char *p = job.map->row[y];
    for (int x = Coverage::nextCovered(p, job.x1, job.x2); x <= job.x2;
         x = Coverage::nextCovered(p, x + 1, job.x2))
      job.paint(x, y, trans + (255 - p[x]) * (255 - trans) / 255);
    if (job.cancelled())
      return;
  }
}
} // namespace RenderModes
