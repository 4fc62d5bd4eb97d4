/*
 * Fills from the pressed pixel in a single step: the press does all the work and the other
 * handlers do nothing.
 */
#include "canvas/Fill.h"

#include <new>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

void Fill::push(View *view) {
  Bitmap *bmp = Project::bmp;
  const int x = view->image_x, y = view->image_y;
  if (!bmp->inClip(x, y))
    return;
  // Comes after the clip test, so a press outside records no undo step, and before the fill, which
  // revert() takes back.
  if (!Undo::push()) {
    Dialog::outOfMemory();
    return;
  }
  const Brush *brush = Project::brush;
  const int old_color = bmp->getpixel(x, y);
  // The top byte is the inverse of trans: 55 gives 200. Unsigned, since values above 127 would
  // overflow a shifted int.
  const int new_color =
      (brush->color & 0xffffff) | (int)((unsigned)(255 - brush->trans) << 24);
  try {
    bmp->fill(x, y, new_color, old_color, Gui::getFillRange());
  } catch (const std::bad_alloc &) {
    // The fill's stacks grow as it goes: what it filled goes with it.
    Undo::revert();
    Dialog::outOfMemory();
  }
  view->drawMain(true);
}

void Fill::drag(View *) {}
void Fill::release(View *) {}
void Fill::move(View *) {}
void Fill::done(View *) {}
void Fill::redraw(View *) {}
bool Fill::isActive() {
  return false;
}
void Fill::reset() {}
