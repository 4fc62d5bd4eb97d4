#include "raster/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "raster/Blend.h"
#include "raster/BlendMix.h"
#include "raster/Pixel.h"

namespace {
inline void blend(int &p, const int &c, const int &t) {
  p = Blend::current(p, c, t);
}
} // namespace

void Bitmap::hline(int x1, int y, int x2, int c, int t) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y < clip_top || y > clip_bottom)
    return;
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
  y1 = std::max(y1, 0);
  y2 = std::min(y2, h - 1);
  for (int y = y2; y >= y1; y--)
    blend(row[y][x], c, t);
}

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
  for (int y = y1 + 1; y < y2; y++) {
    int *p = row[y];
    blend(p[x1], c, t);
    blend(p[x2], c, t);
  }
}

void Bitmap::rectfill(int x1, int y1, int x2, int y2, int c, int t) {
  if (!clipCorners(&x1, &y1, &x2, &y2))
    return;
  // Normal, the mode of the brush previews, is mixed here without a call
  // per pixel, eight pixels at a time where a row holds as many (below 1:1 a
  // preview fills many rectangles of a pixel or two).
  if (Blend::current_blend == Blend::trans && t >= 0 && t <= 255) {
    unsigned char ts[8];
    const bool wide = x2 - x1 >= 7;
    if (wide)
      std::memset(ts, t, sizeof ts);
    for (int y = y1; y <= y2; y++) {
      int *p = row[y];
      int x = x1;
      if (wide)
        for (; x + 7 <= x2; x += 8)
          blendMixRgba8(p + x, c, ts);
      for (; x <= x2; x++)
        p[x] = blendMixRgba(p[x], c, t);
    }
    return;
  }
  for (int y = y1; y <= y2; y++) {
    int *p = row[y];
    for (int x = x1; x <= x2; x++)
      blend(p[x], c, t);
  }
}

void Bitmap::setpixel(const int &x, const int &y, const int &c) {
  row[y][x] = c;
}
