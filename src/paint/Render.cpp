#include "paint/Render.h"

#include <FL/Fl.H>

#include <algorithm>
#include <new>
#include <vector>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Coverage.h"
#include "paint/RenderModes.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "raster/Parallel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace {
View *view;

void finishEarly();

// Polled after every row or pass: Esc stops the render, and now and then
// the canvas shows the work so far and the toolkit handles events.
bool cancelled() {
  switch (Gui::pace()) {
  case Gui::PACE_CANCEL:
    return true;
  case Gui::PACE_REPAINT:
    if (view) {
      finishEarly();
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
// Room for the first and last cell Solid or Watercolor paints in each row
// of the stroke's rectangle, every span empty, when they are all that the
// render changes on the screen: not wrapping around the picture's edges,
// and with a coverage map that the stroke's end did not sweep again, so
// that its preview showed cells among these. Empty otherwise.
std::vector<int> spansFor(int mode, const Stroke &stroke) {
  std::vector<int> spans;
  if ((mode != Render::SOLID && mode != Render::WATERCOLOR) ||
      Project::brush->aa || Clone::wrap)
    return spans;
  for (int y = stroke.y1; y <= stroke.y2; y++) {
    spans.push_back(stroke.x2 + 1);
    spans.push_back(stroke.x1 - 1);
  }
  return spans;
}

// The bands of rows that show what a render with spans painted: about 32
// screen rows each, which keeps the copies to the screen few while each
// stays close to its cells, from the top of the stroke's rectangle.
int bandRows() {
  return std::max(1, (int)(32 / view->zoom));
}

// The screen rectangle of the picture's rectangle (x1, y1) - (x2, y2),
// widened by the pixel or two that a cell's stretched columns and rows can
// reach past the rounded corners between zooms. The stroke's own screen
// rectangle, which a repaint while the render runs copies, stays as it is.
View::Part screenPart(int x1, int y1, int x2, int y2) {
  const int pad = 4;
  Stroke *stroke = Project::stroke;
  const View::Part kept{stroke->blitx, stroke->blity, stroke->blitw,
                        stroke->blith};
  stroke->makeBlitRect(x1, y1, x2, y2, view->ox, view->oy, 1, view->zoom);
  const View::Part part{stroke->blitx - pad, stroke->blity - pad,
                        stroke->blitw + 2 * pad, stroke->blith + 2 * pad};
  stroke->blitx = kept.x;
  stroke->blity = kept.y;
  stroke->blitw = kept.w;
  stroke->blith = kept.h;
  return part;
}

// The screen rectangle of the band of rows top to bottom, as wide as their
// painted cells; false when they hold none.
bool bandPart(const std::vector<int> &spans, int top, int bottom,
              View::Part *part) {
  const Stroke *stroke = Project::stroke;
  int l = stroke->x2 + 1, r = stroke->x1 - 1;
  for (int y = top; y <= bottom; y++) {
    const size_t i = 2 * (size_t)(y - stroke->y1);
    l = std::min(l, spans[i]);
    r = std::max(r, spans[i + 1]);
  }
  if (l > r)
    return false;
  *part = screenPart(l, top, r, bottom);
  return true;
}

// Solid paints the rows in order, so a band is final once the rows below it
// that its screen rectangle reaches are painted too. It is then stretched
// onto the view on a worker and copied to the screen, where the X server
// shows it, while the rows below are painted: the bands do not all wait for
// the end of the render. The bands so shown are not shown again at the end
// while the view stays where it was.
struct EarlyBands {
  const std::vector<int> *spans = nullptr;
  // The first row of the next band to show; the bands above it are shown or
  // being stretched.
  int next = 0;
  int band = 1, below = 0;
  // The view as the bands were shown.
  int ox = 0, oy = 0, w = 0, h = 0;
  float zoom = 1;
  // The band being stretched on a worker, one at a time.
  Parallel::Background stretching;
  View::Part part{};
  bool pending = false;

  bool viewMoved() const {
    return view->ox != ox || view->oy != oy || view->zoom != zoom ||
           view->w() != w || view->h() != h;
  }
} early;

// Copies the band being stretched to the screen once it is stretched: before
// anything else draws the view, or at the end.
void finishEarly() {
  if (!early.pending)
    return;
  early.stretching.wait();
  early.pending = false;
  view->showFinished(early.part);
}

void showEarly(int y) {
  if (early.pending && early.stretching.ready())
    finishEarly();
  if (early.pending || !early.spans ||
      early.next + early.band - 1 + early.below > y)
    return;
  const Stroke *stroke = Project::stroke;
  const int top = early.next;
  const int bottom = std::min(top + early.band - 1, stroke->y2);
  early.next = bottom + 1;
  View::Part part;
  if (!bandPart(*early.spans, top, bottom, &part))
    return;
  if (early.viewMoved() || !view->beginFinished(&part)) {
    // Everything is shown at the end.
    early.spans = nullptr;
    return;
  }
  // Outside the view there is nothing to show.
  if (part.w <= 0 || part.h <= 0)
    return;
  early.part = part;
  early.pending = true;
  early.stretching.start([part] { view->stretchFinished(part); });
}

void startEarly(const std::vector<int> &spans) {
  early.spans = &spans;
  early.next = Project::stroke->y1;
  // Bands four times as tall as those shown at the end: each costs the
  // painting a hand-over to a worker and a copy request, so they are few.
  early.band = 4 * bandRows();
  // The rows that the band's widened screen rectangle can reach below its
  // last row, with room to spare.
  early.below = 4 + (int)(8 / view->zoom);
  early.ox = view->ox;
  early.oy = view->oy;
  early.w = view->w();
  early.h = view->h();
  early.zoom = view->zoom;
}

// Shows what the render changed: the stroke's rectangle, or with the
// painted cells' spans the bands of rows that hold painted cells and were
// not shown while it ran. A screen rectangle is taken anew, as a repaint
// meanwhile may have moved the view. With wrap-around, paint can land
// anywhere in the picture.
void show(const std::vector<int> &spans) {
  Stroke *stroke = Project::stroke;
  finishEarly();
  if (Clone::wrap) {
    view->drawMain(true);
    return;
  }
  std::vector<View::Part> parts;
  if (!spans.empty()) {
    const int from =
        early.spans && !early.viewMoved() ? early.next : stroke->y1;
    const int band = bandRows();
    for (int top = from; top <= stroke->y2; top += band) {
      View::Part part;
      if (bandPart(spans, top, std::min(top + band - 1, stroke->y2), &part))
        parts.push_back(part);
    }
  }
  early.spans = nullptr;
  // The rectangle itself: with spans, only its screen rectangle is kept in
  // the stroke (for what follows the render) and nothing of it drawn.
  const View::Part whole =
      screenPart(stroke->x1, stroke->y1, stroke->x2, stroke->y2);
  if (spans.empty())
    parts.push_back(whole);
  stroke->blitx = whole.x;
  stroke->blity = whole.y;
  stroke->blitw = whole.w;
  stroke->blith = whole.h;
  view->drawMainParts(parts);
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
  std::vector<int> spans;

  try {
    // A stroke wholly outside the image leaves nothing to paint.
    if (stroke->x1 <= stroke->x2 && stroke->y1 <= stroke->y2) {
      if (view)
        spans = spansFor(mode, *stroke);
      RenderModes::Job job{Project::bmp, Project::map, stroke,     brush->color,
                           brush->trans, edge,         stroke->x1, stroke->y1,
                           stroke->x2,   stroke->y2,   cancelled};
      job.spans = spans.empty() ? nullptr : spans.data();
      if (mode == SOLID && !spans.empty()) {
        startEarly(spans);
        job.painted = showEarly;
      }
      job.plain_mix = Blend::current_blend == Blend::trans &&
                      !brush->alpha_mask && !Clone::active && !Clone::wrap;
      Gui::startPacing();
      run(mode, job);
    }
  } catch (const std::bad_alloc &) {
    // The stroke is refused as a whole: what it painted goes, also from
    // the bands already shown.
    finishEarly();
    early.spans = nullptr;
    Undo::revert();
    Dialog::outOfMemory();
  }

  if (view) {
    show(spans);
    view->busy = false;
  }
  return true;
}
} // namespace Render

namespace RenderModes {
void solid(const Job &job) {
  for (int y = job.y1; y <= job.y2; y++) {
    const unsigned char *p = job.map->row[y];
    int first = job.x2 + 1, last = job.x1 - 1;
    for (int x = Coverage::nextCovered(p, job.x1, job.x2); x <= job.x2;
         x = Coverage::nextCovered(p, x + 1, job.x2)) {
      job.paint(x, y, job.trans);
      first = std::min(first, x);
      last = x;
    }
    if (job.spans) {
      job.spans[2 * (y - job.y1)] = first;
      job.spans[2 * (y - job.y1) + 1] = last;
    }
    if (job.painted)
      job.painted(y);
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
