/*
 * Draws lines, rectangles and single pixels into a bitmap's rows, mixing colour c at strength t
 * into the old pixel through Blend::current. The shape methods take the blend state as they find
 * it, while the four-argument setpixel first hands Blend the bitmap, palette and position. That
 * setpixel then adjusts t by the brush's alpha mask and picks one of four writers, by whether
 * Clone is active and whether it wraps. The clone writers ignore c and take their colour from the
 * picture or from the stroke's snapshot.
 */
#include "Bitmap.h"

#include <algorithm>

#include "Blend.h"
#include "Brush.h"
#include "Clone.h"
#include "Pixel.h"
#include "Project.h"
#include "Stroke.h"

namespace {
inline void blend(int &p, const int &c, const int &t) {
  p = Blend::current(p, c, t);
}

// Wraps v into lo..lo + span - 1; the same as stepping by whole spans until
// it lands inside, without the loop's cost for far-away positions.
inline int wrapInto(int v, int lo, int span) {
  // The remainder takes the sign of v - lo, so a negative one needs a span added: with lo 2 and
  // span 10, v = -1 gives m = -3 and the result 9. The span must not be zero.
  const int m = (v - lo) % span;
  return lo + (m < 0 ? m + span : m);
}
} // namespace

void Bitmap::hline(int x1, int y, int x2, int c, int t) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y < clip_top || y > clip_bottom)
    return;
  // A span wholly beside the clip rectangle ends up with x1 > x2, so the loop draws nothing.
  x1 = std::max(x1, clip_left);
  x2 = std::min(x2, clip_right);
  int *p = row[y];
  for (int x = x1; x <= x2; x++)
    blend(p[x], c, t);
}

void Bitmap::vline(int y1, int x, int y2, int c, int t) {
  // Not clipped to the clip rectangle, but a column outside the storage
  // would write outside the pixels.
  if (x < 0 || x >= w)
    return;
  // The ends are not swapped as in hline: y1 > y2 draws nothing.
  y1 = std::max(y1, 0);
  y2 = std::min(y2, h - 1);
  for (int y = y2; y >= y1; y--)
    blend(row[y][x], c, t);
}

// Bresenham's line: e decides when the shorter axis steps. From (0, 0) to (4, 2) it starts at 0
// and plots (0, 0), (1, 1), (2, 1), (3, 2), (4, 2). Clipping is tested per point, so the slope
// stays the same where the line leaves the clip rectangle.
void Bitmap::line(int x1, int y1, int x2, int y2, int c, int t) {
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 - x1 > 0 ? 1 : -1, sy = y2 - y1 > 0 ? 1 : -1;
  int x = x1, y = y1;
  auto plot = [&]() {
    if (x >= clip_left && x <= clip_right && y >= clip_top && y <= clip_bottom)
      blend(row[y][x], c, t);
  };
  if (dx >= dy) {
    int e = 2 * dy - dx;
    while (x != x2) {
      plot();
      if (e >= 0) {
        y += sy;
        e -= 2 * dx;
      }
      e += 2 * dy;
      x += sx;
    }
  } else {
    int e = 2 * dx - dy;
    while (y != y2) {
      plot();
      if (e >= 0) {
        x += sx;
        e -= 2 * dy;
      }
      e += 2 * dx;
      y += sy;
    }
  }
  // The loops stop short of the end point, so it is plotted here; a line of zero length is this
  // one pixel.
  plot();
}

void Bitmap::rect(int x1, int y1, int x2, int y2, int c, int t) {
  if (!clipCorners(&x1, &y1, &x2, &y2))
    return;
  int *top = row[y1];
  int *bottom = row[y2];
  for (int x = x1; x <= x2; x++)
    blend(top[x], c, t);
  for (int x = x1; x <= x2; x++)
    blend(bottom[x], c, t);
  if (y2 == y1)
    return;
  // The sides leave out the first and last rows, where the corners are already blended.
  for (int y = y1 + 1; y < y2; y++) {
    int *p = row[y];
    blend(p[x1], c, t);
    blend(p[x2], c, t);
  }
}

void Bitmap::rectfill(int x1, int y1, int x2, int y2, int c, int t) {
  if (!clipCorners(&x1, &y1, &x2, &y2))
    return;
  for (int y = y1; y <= y2; y++) {
    int *p = row[y];
    for (int x = x1; x <= x2; x++)
      blend(p[x], c, t);
  }
}

// Stores c unblended and without a bounds check, so the caller must keep x and y inside the
// storage.
void Bitmap::setpixel(const int &x, const int &y, const int &c) {
  row[y][x] = c;
}

void Bitmap::setpixelSolid(const int &x, const int &y, const int &c,
                           const int &t) {
  if (!inClip(x, y))
    return;
  blend(row[y][x], c, t);
}

void Bitmap::setpixelWrap(const int &x, const int &y, const int &c,
                          const int &t) {
  // An empty clip rectangle would make wrapInto divide by zero.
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
  // With Clone::x = 50, a source at 60 is mirrored to 40.
  if (Clone::mirror & 1)
    *sx = 2 * Clone::x - *sx;
  if (Clone::mirror & 2)
    *sy = 2 * Clone::y - *sy;
}

// Inside the stroke's own rectangle the pre-stroke snapshot is read, so a
// stroke never clones what it has just painted.
inline int cloneColor(Bitmap *bmp, const int &sx, const int &sy) {
  const Stroke *stroke = Project::stroke;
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
  // The offset and mirroring can carry the source out of the clip rectangle again, so it is
  // wrapped too.
  sx = wrapInto(sx, clip_left, clip_w);
  sy = wrapInto(sy, clip_top, clip_h);
  blend(row[wy][wx], cloneColor(this, sx, sy), t);
}

void Bitmap::setpixel(const int &x, const int &y, const int &c, int t) {
  Blend::target(this, Project::palette, x, y);
  switch (Project::brush->alpha_mask) {
  case 1: {
    const int a = geta(getpixel(x, y));
    // Raises t towards 255 as the pixel's alpha grows: alpha 0 keeps t, 255 gives 255, and alpha
    // 128 with t = 100 gives 128 + 49 = 177. Case 2 does the same with the alpha inverted.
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
    if (Clone::wrap)
      setpixelWrap(x, y, c, t);
    else
      setpixelSolid(x, y, c, t);
  }
}
