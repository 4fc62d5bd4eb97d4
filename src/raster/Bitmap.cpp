#include "raster/Bitmap.h"

#include <FL/Fl.H>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "raster/Memory.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "raster/Scale.h"

namespace {
// Storage sizes are checked in 64 bits: a size that does not fit is an
// allocation failure, like any other request the machine cannot grant.
int checkedSide(long long side) {
  if (side < 1)
    return 1;
  if (side > INT_MAX)
    throw std::bad_alloc();
  return (int)side;
}

// Alternating XOR values: an even position inverts red, green and blue, an
// odd one flips the top bit of each. Alpha is never touched.
inline int xorValue(const int &x, const int &y) {
  static const int c[2] = {0xffffff, 0x808080};
  return c[(x ^ y) & 1];
}

inline int swapRB(int c) {
  return (c & (int)0xff00ff00) | ((c & 0xff) << 16) | ((c >> 16) & 0xff);
}

// Shows c over the checkerboard, its transparency as the checkerboard's
// weight.
inline int checker(int c, int x, int y) {
  return overCheckerboard(c, x, y, 255 - geta(c));
}

// Output pixels are produced in short spans: a span that is wholly opaque
// (the common case) needs no compositing, and its plain copy or red-blue
// swap vectorises.
const int span = 16;

void stretchSpan(const int *src, int *out, int cols, int y, bool bgr,
                 int x0 = 0) {
  for (int x = 0; x < cols; x += span) {
    const int n = std::min(span, cols - x);
    int alpha = (int)0xff000000;
    for (int i = 0; i < n; i++)
      alpha &= src[x + i];
    if ((alpha & (int)0xff000000) == (int)0xff000000) {
      if (bgr) {
        for (int i = 0; i < n; i++)
          out[x + i] = swapRB(src[x + i]);
      } else {
        std::memcpy(out + x, src + x, (size_t)n * sizeof(int));
      }
      continue;
    }
    for (int i = 0; i < n; i++) {
      const int c = src[x + i];
      const int p = geta(c) == 255 ? c : checker(c, x0 + x + i, y);
      out[x + i] = bgr ? swapRB(p) : p;
    }
  }
}
} // namespace

void Bitmap::allocate(int width, int height, int *pixels) {
  w = width;
  h = height;
  owns_data = pixels == nullptr;
  // The row table first: should the pixels then not fit, it is not left
  // behind.
  row = new int *[h];
  try {
    data = owns_data
               ? (int *)Memory::allocate((size_t)w * (size_t)h * sizeof(int))
               : pixels;
  } catch (...) {
    delete[] row;
    throw;
  }
  for (int y = 0; y < h; y++)
    row[y] = data + (size_t)y * (size_t)w;
  overscroll = 0;
  setClip(0, 0, w - 1, h - 1);
}

Bitmap::Bitmap(int width, int height) {
  allocate(checkedSide(width), checkedSide(height), nullptr);
}

Bitmap::Bitmap(int width, int height, int *pixels) {
  allocate(checkedSide(width), checkedSide(height), pixels);
}

Bitmap::Bitmap(int width, int height, int border) {
  allocate(checkedSide((long long)width + 2LL * border),
           checkedSide((long long)height + 2LL * border), nullptr);
  overscroll = border;
  setClip(border, border, w - border - 1, h - border - 1);
  // The picture is opaque black inside the border colour, written in one
  // pass; a 4-pixel frame in the panel colour runs just outside it, cut to
  // the storage where the border is narrower.
  const int background = fltkToPixel(Fl::get_color(FL_BACKGROUND2_COLOR));
  const int left = std::clamp(clip_left, 0, w);
  const int right = std::clamp(clip_right + 1, left, w);
  auto fillRow = [&](int y) {
    int *p = row[y];
    if (y < clip_top || y > clip_bottom) {
      std::fill(p, p + w, background);
      return;
    }
    std::fill(p, p + left, background);
    std::fill(p + left, p + right, (int)0xff000000);
    std::fill(p + right, p + w, background);
  };
  // A large picture's first write also faults its memory in: on every core
  // that goes several times faster.
  if ((long long)w * h >= 1 << 20) {
    Parallel::rows(0, h - 1, fillRow);
  } else {
    for (int y = 0; y < h; y++)
      fillRow(y);
  }
  const int frame = fltkToPixel(Fl::get_color(FL_BACKGROUND_COLOR));
  for (int i = 0; i < 4; i++) {
    const int x1 = std::max(border - 1 - i, 0);
    const int y1 = std::max(border - 1 - i, 0);
    const int x2 = std::min(w - border + i, w - 1);
    const int y2 = std::min(h - border + i, h - 1);
    if (x1 > x2 || y1 > y2)
      continue;
    for (int x = x1; x <= x2; x++) {
      row[y1][x] = frame;
      row[y2][x] = frame;
    }
    for (int y = y1; y <= y2; y++) {
      row[y][x1] = frame;
      row[y][x2] = frame;
    }
  }
}

Bitmap::~Bitmap() {
  delete[] row;
  if (owns_data)
    Memory::release(data, (size_t)w * (size_t)h * sizeof(int));
}

void Bitmap::clear(int c) {
  std::fill(data, data + (size_t)w * (size_t)h, c);
}

void Bitmap::clip(int *x1, int *y1, int *x2, int *y2) {
  if (*x1 < clip_left)
    *x1 = clip_left;
  if (*y1 < clip_top)
    *y1 = clip_top;
  if (*x2 > clip_right)
    *x2 = clip_right;
  if (*y2 > clip_bottom)
    *y2 = clip_bottom;
}

bool Bitmap::clipCorners(int *x1, int *y1, int *x2, int *y2) {
  if (*x1 > *x2)
    std::swap(*x1, *x2);
  if (*y1 > *y2)
    std::swap(*y1, *y2);
  if (*x2 < clip_left || *x1 > clip_right || *y2 < clip_top ||
      *y1 > clip_bottom)
    return false;
  clip(x1, y1, x2, y2);
  return true;
}

void Bitmap::setClip(int x1, int y1, int x2, int y2) {
  clip_left = x1;
  clip_top = y1;
  clip_right = x2;
  clip_bottom = y2;
  clip_w = clip_right - clip_left + 1;
  clip_h = clip_bottom - clip_top + 1;
}

int Bitmap::getpixel(int x, int y) {
  x = std::clamp(x, clip_left, clip_right);
  y = std::clamp(y, clip_top, clip_bottom);
  return row[y][x];
}

void Bitmap::blit(Bitmap *dest, int sx, int sy, int dx, int dy, int ww,
                  int hh) {
  if (sx >= w || sy >= h || dx > dest->clip_right || dy > dest->clip_bottom)
    return;
  if (sx < 0) {
    ww += sx;
    dx -= sx;
    sx = 0;
  }
  if (sy < 0) {
    hh += sy;
    dy -= sy;
    sy = 0;
  }
  if (sx + ww > w)
    ww = w - sx;
  if (sy + hh > h)
    hh = h - sy;
  if (dx < dest->clip_left) {
    const int d = dest->clip_left - dx;
    sx += d;
    ww -= d;
    dx = dest->clip_left;
  }
  if (dy < dest->clip_top) {
    const int d = dest->clip_top - dy;
    sy += d;
    hh -= d;
    dy = dest->clip_top;
  }
  if (dx + ww - 1 > dest->clip_right)
    ww = dest->clip_right - dx + 1;
  if (dy + hh - 1 > dest->clip_bottom)
    hh = dest->clip_bottom - dy + 1;
  if (ww <= 0 || hh <= 0)
    return;
  // Within one bitmap a copy downwards goes from the bottom row up, so that
  // no row is overwritten before it is read.
  const bool bottom_up = dest == this && dy > sy;
  for (int k = 0; k < hh; k++) {
    const int i = bottom_up ? hh - 1 - k : k;
    std::memmove(dest->row[dy + i] + dx, row[sy + i] + sx,
                 (size_t)ww * sizeof(int));
  }
}

void Bitmap::mirror() {
  mirror(clip_top, clip_bottom);
}

void Bitmap::mirror(int y1, int y2) {
  for (int y = y1; y <= y2; y++) {
    int *p = row[y];
    for (int x = clip_left; x < w / 2; x++)
      std::swap(p[x], p[w - 1 - x]);
  }
}

void Bitmap::flip() {
  flip(clip_top, h / 2 - 1);
}

void Bitmap::flip(int y1, int y2) {
  for (int y = y1; y <= y2 && y < h / 2; y++) {
    int *top = row[y];
    int *bottom = row[h - 1 - y];
    for (int x = clip_left; x <= clip_right; x++)
      std::swap(top[x], bottom[x]);
  }
}

void Bitmap::invert() {
  int *p = data;
  int *const end = data + (size_t)w * (size_t)h;
  while (p < end)
    *p++ ^= 0x00ffffff;
}

void Bitmap::scale(Bitmap *dest) {
  const BilinearScale plan(*this, *dest, false);
  for (int i = 0; i < plan.rows(); i++)
    plan.row(i);
}

void Bitmap::pointStretch(Bitmap *dest, int sx, int sy, int sw, int sh, int dx,
                          int dy, int dw, int dh, int overx, int overy,
                          bool bgr) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
    return;
  // Output column x shows source column sx + floor(x * sw / dw), so that all
  // dw columns are drawn and the last one shows the last source column. The
  // step is that ratio with 32 fraction bits, rounded up: x * step >> 32 is
  // then exactly the floor while x * dw stays below 2^32, which every view
  // meets by far.
  const uint64_t xstep = (((uint64_t)sw << 32) + (uint64_t)dw - 1) / dw;
  const uint64_t ystep = (((uint64_t)sh << 32) + (uint64_t)dh - 1) / dh;
  // The overhang beyond the visible area is not drawn; what is left is
  // clipped to the destination's clip rectangle.
  const int x0 = std::max(0, dest->clip_left - dx);
  const int y0 = std::max(0, dest->clip_top - dy);
  const int x1 = std::min(dw - std::max(overx, 0), dest->clip_right - dx + 1);
  const int y1 = std::min(dh - std::max(overy, 0), dest->clip_bottom - dy + 1);
  if (x0 >= x1 || y0 >= y1)
    return;
  const int cols = x1 - x0;

  int last_src = -1;
  for (int y = y0; y < y1; y++) {
    const int src_y = sy + (int)(y * ystep >> 32);
    int *out = dest->row[dy + y] + dx + x0;
    // A row that shows the same source row in the same checkerboard band as
    // the row above is identical to it.
    if (src_y == last_src && (y & 15) != 0) {
      std::memcpy(out, dest->row[dy + y - 1] + dx + x0,
                  (size_t)cols * sizeof(int));
      continue;
    }
    last_src = src_y;
    const int *src = row[src_y] + sx;
    if (sw == dw) {
      stretchSpan(src + x0, out, cols, y, bgr, x0);
      continue;
    }
    uint64_t fx = x0 * xstep;
    for (int x = 0; x < cols; x += span) {
      int picked[span];
      const int n = std::min(span, cols - x);
      for (int i = 0; i < n; i++, fx += xstep)
        picked[i] = src[fx >> 32];
      stretchSpan(picked, out + x, n, y, bgr, x0 + x);
    }
  }
}

void Bitmap::fastStretch(Bitmap *dest, int xs1, int ys1, int ws, int hs,
                         int xd1, int yd1, int wd, int hd, bool bgr) {
  const int dxs = std::abs(ws - 1), dxd = std::abs(wd - 1);
  const int dys = std::abs(hs - 1), dyd = std::abs(hd - 1);
  const int sxs = ws - 1 >= 0 ? 1 : -1, sxd = wd - 1 >= 0 ? 1 : -1;
  const int sys = hs - 1 >= 0 ? 1 : -1, syd = hd - 1 >= 0 ? 1 : -1;

  // A single destination row or column subtracts nothing from its error,
  // which would then never fall: it starts below 0, as the source need not
  // move on past it.
  int ey = dyd ? 2 * dys - dyd : -1;
  int ys = ys1, yd = yd1;
  for (int i = 0; i <= dyd; i++) {
    int ex = dxd ? 2 * dxs - dxd : -1;
    int xs = xs1, xd = xd1;
    const int *src = row[ys];
    int *out = dest->row[yd];
    for (int j = 0; j <= dxd; j++) {
      const int p = checker(src[xs], xd - xd1, yd);
      out[xd] = bgr ? swapRB(p) : p;
      while (ex >= 0) {
        xs += sxs;
        ex -= 2 * dxd;
      }
      xd += sxd;
      ex += 2 * dxs;
    }
    while (ey >= 0) {
      ys += sys;
      ey -= 2 * dyd;
    }
    yd += syd;
    ey += 2 * dys;
  }
}

void Bitmap::xorRect(int x1, int y1, int x2, int y2) {
  if (!clipCorners(&x1, &y1, &x2, &y2))
    return;
  for (int x = x1; x <= x2; x++) {
    row[y1][x] ^= xorValue(x, y1);
    row[y2][x] ^= xorValue(x, y2);
  }
  for (int y = y1 + 1; y < y2; y++) {
    const int v = xorValue(x1, y);
    row[y][x1] ^= v;
    row[y][x2] ^= v;
  }
}

void Bitmap::xorRectfill(int x1, int y1, int x2, int y2) {
  if (!clipCorners(&x1, &y1, &x2, &y2))
    return;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      row[y][x] ^= xorValue(x, y);
}
