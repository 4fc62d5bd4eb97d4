#include "canvas/Crop.h"

#include <algorithm>
#include <cstdlib>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Stroke.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"
#include "transform/Frame.h"
#include "ui/Gui.h"

// The box lives in the coverage map as a one-cell outline and is shown by
// the stroke's XOR preview over a fresh rendering, so the picture itself is
// untouched until the crop is applied. Corners are bitmap coordinates, both
// inclusive.
namespace {
// 0 no box; 1 the first box is being drawn; 2 a box can be moved, pulled
// or applied.
int state = 0;
bool active = false;
int beginx = 0, beginy = 0, lastx = 0, lasty = 0;
bool drag_started = false, resize_started = false;
// The edge being pulled (0 left, 1 right, 2 top, 3 bottom) and the
// pointer's distance from it at the press.
int side = 0;
int offset = 0;

// Puts two corners in order and into the picture; a box wholly beside the
// picture collapses onto its nearest column or row.
void orderAndClamp(int *x1, int *y1, int *x2, int *y2) {
  if (*x1 > *x2)
    std::swap(*x1, *x2);
  if (*y1 > *y2)
    std::swap(*y1, *y2);
  Project::bmp->clip(x1, y1, x2, y2);
}

void orderAndClamp() {
  orderAndClamp(&beginx, &beginy, &lastx, &lasty);
}

void drawHandles(int x1, int y1, int x2, int y2, int value) {
  orderAndClamp(&x1, &y1, &x2, &y2);
  Project::map->rect(x1, y1, x2, y2, value);
  Project::stroke->size(x1, y1, x2, y2);
}

void report() {
  const int o = Project::overscroll;
  Gui::checkCropValues(beginx - o, beginy - o, std::abs(lastx - beginx) + 1,
                       std::abs(lasty - beginy) + 1);
}

bool between(int v, int a, int b) {
  return v >= std::min(a, b) && v <= std::max(a, b);
}

// Whether the box moved by (dx, dy) keeps all four edges in the picture.
bool fitsMoved(int dx, int dy) {
  const Bitmap *bmp = Project::bmp;
  auto inX = [bmp](int x) {
    return x >= bmp->clip_left && x <= bmp->clip_right;
  };
  auto inY = [bmp](int y) {
    return y >= bmp->clip_top && y <= bmp->clip_bottom;
  };
  return inX(beginx + dx) && inX(lastx + dx) && inY(beginy + dy) &&
         inY(lasty + dy);
}
} // namespace

void Crop::push(View *view) {
  const int x = view->image_x, y = view->image_y;
  if (state == 0) {
    Project::map->clear(0);
    state = 1;
    active = true;
    beginx = lastx = x;
    beginy = lasty = y;
    return;
  }
  if (state != 2 || drag_started || resize_started)
    return;
  if (between(x, beginx, lastx) && between(y, beginy, lasty)) {
    drag_started = true;
    return;
  }
  // The horizontal tests come first: a press diagonally outside a corner
  // pulls the left or right edge.
  if (x < beginx) {
    side = 0;
    offset = std::abs(x - beginx);
  } else if (x > lastx) {
    side = 1;
    offset = std::abs(x - lastx);
  } else if (y < beginy) {
    side = 2;
    offset = std::abs(y - beginy);
  } else {
    side = 3;
    offset = std::abs(y - lasty);
  }
  resize_started = true;
}

void Crop::drag(View *view) {
  const int x = view->image_x, y = view->image_y;
  if (state == 1) {
    drawHandles(beginx, beginy, lastx, lasty, 0);
    lastx = x;
    lasty = y;
  } else if (state == 2) {
    drawHandles(beginx, beginy, lastx, lasty, 0);
    if (drag_started) {
      const int dx = x - view->last_image_x, dy = y - view->last_image_y;
      // Either the whole box moves or it stays: it neither slides along an
      // edge nor moves on the other axis alone.
      if (fitsMoved(dx, dy)) {
        beginx += dx;
        lastx += dx;
        beginy += dy;
        lasty += dy;
      }
    } else if (resize_started) {
      // Not clamped: an edge may cross the opposite one until the release.
      switch (side) {
      case 0:
        beginx = x + offset;
        break;
      case 1:
        lastx = x - offset;
        break;
      case 2:
        beginy = y + offset;
        break;
      default:
        lasty = y - offset;
        break;
      }
    }
  } else {
    // No box: a drag after a press that set the clone source, or one that
    // Esc cancelled. The read-outs keep their numbers.
    return;
  }
  redraw(view);
  report();
}

void Crop::release(View *view) {
  drag_started = resize_started = false;
  // Without a box (the release of a pan, a right click, a clone source or a
  // press that Esc cancelled) there are no numbers to show.
  if (state == 0)
    return;
  if (state == 1)
    state = 2;
  orderAndClamp();
  redraw(view);
  report();
}

void Crop::move(View *) {}

void Crop::done(View *) {
  if (state == 0)
    return;
  orderAndClamp();
  const int w = std::max(lastx - beginx + 1, 1);
  const int h = std::max(lasty - beginy + 1, 1);
  Bitmap *old = Project::bmp;
  Bitmap *image = Transform::begin(w, h);
  if (!image)
    return;
  state = 0;
  active = false;
  // A box left wholly beside a picture that shrank under it keeps a corner
  // past the far edge even when clamped: the copy starts at the picture's
  // nearest column or row instead.
  const int x = std::min(beginx, old->clip_right);
  const int y = std::min(beginy, old->clip_bottom);
  const int b = image->overscroll;
  old->blit(image, x, y, b, b, w, h);
  Transform::finish(image);
  Gui::checkCropValues(0, 0, 0, 0);
}

void Crop::redraw(View *view) {
  if (!active)
    return;
  // While inactive the canvas copies the whole view, not just the
  // stroke's rectangle.
  active = false;
  drawHandles(beginx, beginy, lastx, lasty, 255);
  view->drawMain(false);
  Project::stroke->preview(view->back_buffer, view->ox, view->oy, view->zoom);
  view->redraw();
  active = true;
}

bool Crop::isActive() {
  return active;
}

void Crop::reset() {
  active = false;
  state = 0;
  drag_started = resize_started = false;
}
