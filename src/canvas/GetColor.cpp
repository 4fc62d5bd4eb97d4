/*
 * Reads the picture's pixel under the pointer on a press and again on each drag, and passes it to
 * the panels; the picture is not changed.
 */
#include "canvas/GetColor.h"

#include "app/Project.h"
#include "canvas/View.h"
#include "raster/Bitmap.h"
#include "ui/Gui.h"

namespace {
void pick(View *view) {
  Bitmap *bmp = Project::bmp;
  const int x = view->image_x, y = view->image_y;
  // A drag may leave the picture: the last colour picked then stays.
  if (!bmp->inClip(x, y))
    return;
  const int c = bmp->getpixel(x, y);
  Gui::updateColor(c);
  Gui::updateGetColor(c);
}
} // namespace

void GetColor::push(View *view) {
  pick(view);
}
void GetColor::drag(View *view) {
  pick(view);
}
void GetColor::release(View *) {}
void GetColor::move(View *) {}
void GetColor::done(View *) {}
void GetColor::redraw(View *) {}
bool GetColor::isActive() {
  return false;
}
void GetColor::reset() {}
