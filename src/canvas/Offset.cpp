#include "canvas/Offset.h"

#include <new>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

// Each press takes a copy of the picture; every drag lays the copy down
// again shifted by the pointer's distance from the press, wrapping around
// the edges, so the result depends only on that distance.
namespace {
int beginx = 0, beginy = 0;
// The picture at the press, without border. Kept between presses; freed
// when the tool is reset or left, or the picture replaced, after which no
// drag reads it again.
Bitmap *offset_buffer = nullptr;
// A press of this tool began the drag under way: a drag after a press that
// only set the clone source, or after an undo, shifts nothing.
bool shifting = false;

void freeCopy() {
  delete offset_buffer;
  offset_buffer = nullptr;
}

// 0 <= result < m.
int wrap(int v, int m) {
  const int r = v % m;
  return r < 0 ? r + m : r;
}
} // namespace

void Offset::push(View *view) {
  shifting = false;
  Bitmap *bmp = Project::bmp;
  freeCopy();
  Bitmap *copy = nullptr;
  try {
    copy = new Bitmap(bmp->clip_w, bmp->clip_h);
  } catch (const std::bad_alloc &) {
    Dialog::outOfMemory();
    return;
  }
  if (!Undo::push()) {
    delete copy;
    Dialog::outOfMemory();
    return;
  }
  const int o = Project::overscroll;
  bmp->blit(copy, o, o, 0, 0, bmp->clip_w, bmp->clip_h);
  offset_buffer = copy;
  beginx = view->image_x;
  beginy = view->image_y;
  shifting = true;
}

void Offset::drag(View *view) {
  Bitmap *bmp = Project::bmp;
  Bitmap *b = offset_buffer;
  const int w = bmp->clip_w, h = bmp->clip_h;
  if (!shifting || !b || b->w != w || b->h != h)
    return;
  const int dx = view->image_x - beginx, dy = view->image_y - beginy;
  const int g = wrap(dx, w), l = wrap(dy, h);
  const int o = Project::overscroll;
  // Picture pixel (x, y) becomes the copy's ((x - g) mod w, (y - l) mod h).
  b->blit(bmp, w - g, h - l, o, o, g, l);
  b->blit(bmp, 0, h - l, o + g, o, w - g, l);
  b->blit(bmp, w - g, 0, o, o + l, g, h - l);
  b->blit(bmp, 0, 0, o + g, o + l, w - g, h - l);
  view->drawMain(true);
  Gui::checkOffsetValues(dx, dy);
}

void Offset::release(View *) {
  shifting = false;
  Gui::checkOffsetValues(0, 0);
}

void Offset::move(View *) {}

void Offset::done(View *) {
  freeCopy();
}

void Offset::redraw(View *) {}

bool Offset::isActive() {
  return false;
}

void Offset::reset() {
  shifting = false;
  freeCopy();
}
