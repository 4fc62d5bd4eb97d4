// The painting pixel writers: masking, clone painting and wrap-around over
// the current blending function.
#include "raster/Bitmap.h"

#include <algorithm>

#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Stroke.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace {
inline void blend(int &p, const int &c, const int &t) {
  p = Blend::current(p, c, t);
}

// Wraps v into lo..lo + span - 1; the same as stepping by whole spans until
// it lands inside, without the loop's cost for far-away positions.
inline int wrapInto(int v, int lo, int span) {
  const int m = (v - lo) % span;
  return lo + (m < 0 ? m + span : m);
}
} // namespace

void Bitmap::setpixelSolid(const int &x, const int &y, const int &c,
                           const int &t) {
  if (!inClip(x, y))
    return;
  blend(row[y][x], c, t);
}

void Bitmap::setpixelWrap(const int &x, const int &y, const int &c,
                          const int &t) {
  if (clip_w < 1 || clip_h < 1)
    return;
  const int wx = wrapInto(x, clip_left, clip_w);
  const int wy = wrapInto(y, clip_top, clip_h);
  blend(row[wy][wx], c, t);
}

namespace {
// The clone source for painting position (x, y): offset, then mirrored about
// the picked source point.
inline void cloneSource(const int &x, const int &y, int *sx, int *sy) {
  *sx = x - Clone::dx;
  *sy = y - Clone::dy;
  if (Clone::mirror & 1)
    *sx = 2 * Clone::x - *sx;
  if (Clone::mirror & 2)
    *sy = 2 * Clone::y - *sy;
}

// Inside the stroke's own rectangle the pre-stroke snapshot is read, so a
// stroke never clones what it has just painted. A source off the picture
// reads the nearest edge pixel, from the snapshot too: the snapshot also
// holds the border around the picture, which is no part of the image.
inline int cloneColor(Bitmap *bmp, int sx, int sy) {
  const Stroke *stroke = Project::stroke;
  sx = std::clamp(sx, bmp->clip_left, bmp->clip_right);
  sy = std::clamp(sy, bmp->clip_top, bmp->clip_bottom);
  if (Clone::bmp && sx > stroke->x1 && sx < stroke->x2 && sy > stroke->y1 &&
      sy < stroke->y2)
    return Clone::bmp->getpixel(sx - stroke->x1, sy - stroke->y1);
  return bmp->getpixel(sx, sy);
}
} // namespace

void Bitmap::setpixelClone(const int &x, const int &y, const int &,
                           const int &t) {
  if (!inClip(x, y))
    return;
  int sx, sy;
  cloneSource(x, y, &sx, &sy);
  blend(row[y][x], cloneColor(this, sx, sy), t);
}

void Bitmap::setpixelWrapClone(const int &x, const int &y, const int &,
                               const int &t) {
  if (clip_w < 1 || clip_h < 1)
    return;
  const int wx = wrapInto(x, clip_left, clip_w);
  const int wy = wrapInto(y, clip_top, clip_h);
  int sx, sy;
  cloneSource(wx, wy, &sx, &sy);
  sx = wrapInto(sx, clip_left, clip_w);
  sy = wrapInto(sy, clip_top, clip_h);
  blend(row[wy][wx], cloneColor(this, sx, sy), t);
}

void Bitmap::setpixel(const int &x0, const int &y0, const int &c, int t) {
  // With wrap-around the pixel painted is the wrapped one: the masking and
  // the modes that read neighbours must look there, not at the nearest edge
  // pixel of a position past the edge.
  int x = x0, y = y0;
  if (Clone::wrap && clip_w > 0 && clip_h > 0) {
    x = wrapInto(x, clip_left, clip_w);
    y = wrapInto(y, clip_top, clip_h);
  }
  Blend::target(this, Project::palette, x, y);
  switch (Project::brush->alpha_mask) {
  case 1: {
    const int a = geta(getpixel(x, y));
    t = a + (255 - a) * t / 255;
    break;
  }
  case 2: {
    const int a = 255 - geta(getpixel(x, y));
    t = a + (255 - a) * t / 255;
    break;
  }
  default:
    break;
  }
  if (Clone::active) {
    if (Clone::wrap)
      setpixelWrapClone(x, y, c, t);
    else
      setpixelClone(x, y, c, t);
  } else {
    // Already wrapped above.
    setpixelSolid(x, y, c, t);
  }
}
