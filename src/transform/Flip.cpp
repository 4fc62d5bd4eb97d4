#include "app/Project.h"
#include "canvas/View.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "transform/Frame.h"
#include "transform/Transform.h"
#include "ui/GuiHooks.h"

// Mirror and flip swap pixels in place, in row bands on every core: each
// row, or each pair of rows, is touched by one band alone.
namespace {
void redraw() {
  if (View *view = Gui::getView())
    view->drawMain(true);
}
} // namespace

namespace Transform {
void mirror() {
  if (!target())
    return;
  Bitmap *bmp = Project::bmp;
  Parallel::rows(bmp->clip_top, bmp->clip_bottom,
                 [bmp](int y) { bmp->mirror(y, y); });
  redraw();
}

void flip() {
  if (!target())
    return;
  Bitmap *bmp = Project::bmp;
  Parallel::rows(bmp->clip_top, bmp->h / 2 - 1,
                 [bmp](int y) { bmp->flip(y, y); });
  redraw();
}
} // namespace Transform
