/*
 * Keeps the offset from clone source to painted position and owns the snapshot, which refresh
 * replaces and release frees.
 */
#include "paint/Clone.h"

#include <new>

#include "app/Project.h"
#include "raster/Bitmap.h"

namespace Clone {
int x = 0, y = 0;
int dx = 0, dy = 0;
int wrap = 0;
int mirror = 0;
bool active = false;
bool moved = false;
Bitmap *bmp = nullptr;

void move(int px, int py) {
  if (!moved)
    return;
  moved = false;
  // With x = 10 and px = 50, dx is 40: unmirrored, painting at 55 reads 15.
  dx = px - x;
  dy = py - y;
}

bool refresh(int x1, int y1, int x2, int y2) {
  delete bmp;
  try {
    bmp = new Bitmap(x2 - x1, y2 - y1);
  } catch (const std::bad_alloc &) {
    bmp = nullptr;
    return false;
  }
  Project::bmp->blit(bmp, x1, y1, 0, 0, bmp->w, bmp->h);
  return true;
}

void release() {
  delete bmp;
  bmp = nullptr;
}
} // namespace Clone
