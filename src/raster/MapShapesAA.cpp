#include "raster/Map.h"

#include "raster/MapShapesCore.h"

#include <algorithm>
#include <climits>
#include <cstring>

using MapShapes::deposit;
using MapShapes::i64;
using MapShapes::spanAA;

namespace {

inline void addSat(unsigned char &cell, int amount) {
  const int s = cell + amount;
  cell = (unsigned char)(s > 255 ? 255 : s);
}

// Cells from..to of one row each gain amount, saturating. Written on bytes
// in blocks of 16 so that the compiler turns it into vector code at the
// default optimisation level as well.
void addRun(unsigned char *r, i64 from, i64 to, int amount) {
  if (amount >= 255) {
    std::memset(r + from, 255, (size_t)(to - from + 1));
    return;
  }
  const unsigned char a = (unsigned char)amount;
  i64 x = from;
  for (; x + 15 <= to; x += 16)
    for (int i = 0; i < 16; i++) {
      const unsigned char v = r[x + i], s = (unsigned char)(v + a);
      r[x + i] = s < v ? 255 : s;
    }
  for (; x <= to; x++) {
    const unsigned char v = r[x], s = (unsigned char)(v + a);
    r[x] = s < v ? 255 : s;
  }
}

void fillSpanAA(Map &m, i64 X1, i64 Y, i64 X2, int) {
  spanAA(m, X1, Y, X2);
}

// The sub-pixel bounding box of a shape misses every cell that can take a
// deposit.
bool outsideAA(const Map &m, i64 left, i64 top, i64 right, i64 bottom) {
  return right < 0 || bottom < 0 || left >= 4 * (i64)m.w - 4 ||
         top >= 4 * (i64)m.h - 4;
}

} // namespace

// The deposits of a run of sub-samples, added up per cell before the one
// saturating addition each cell gets: saturating sums of non-negative
// amounts do not depend on how they are grouped, so this leaves exactly what
// one deposit after the other would. Horizontally a sub-sample at X gives
// cell x the weight 4 - |X - 4x| when that is positive (4 - u to its own
// cell, u to the next), so a cell whose eight contributing sub-samples all
// lie in the run gathers 16, and an end cell the difference of two entries
// of the running sum of that tent.
void MapShapes::spanAA(Map &m, i64 X1, i64 Y, i64 X2) {
  if (Y < 0 || Y >= 4 * (i64)m.h - 4)
    return;
  if (X1 < 0)
    X1 = 0;
  if (X2 > 4 * (i64)m.w - 5)
    X2 = 4 * (i64)m.w - 5;
  if (X1 > X2)
    return;
  const int v = (int)(Y & 3);
  const int k = m.thick ? 4 : 1;
  const int w0 = k * (4 - v), w1 = k * v;
  unsigned char *r0 = m.row[Y >> 2], *r1 = m.row[(Y >> 2) + 1];
  const i64 first = X1 >> 2, last = (X2 >> 2) + 1;
  // tent[d + 4]: the weights of the sub-samples at X - 4x = -3 .. d.
  static const int tent[8] = {0, 1, 3, 6, 10, 13, 15, 16};
  auto upTo = [](i64 d) { return tent[d < -4 ? 0 : d > 3 ? 7 : d + 4]; };
  auto edge = [&](i64 x) {
    const int s = upTo(X2 - 4 * x) - upTo(X1 - 1 - 4 * x);
    addSat(r0[x], s * w0);
    if (w1)
      addSat(r1[x], s * w1);
  };
  // Cells whose eight contributing sub-samples all lie in the run.
  const i64 fullFrom = (X1 + 7) / 4, fullTo = X2 >= 3 ? (X2 - 3) / 4 : -1;
  if (fullFrom > fullTo) {
    for (i64 x = first; x <= last; x++)
      edge(x);
    return;
  }
  for (i64 x = first; x < fullFrom; x++)
    edge(x);
  addRun(r0, fullFrom, fullTo, 16 * w0);
  if (w1)
    addRun(r1, fullFrom, fullTo, 16 * w1);
  for (i64 x = fullTo + 1; x <= last; x++)
    edge(x);
}

// The caller keeps (x, y) inside; one outside is ignored all the same, and
// the sum is held to 0..255 either way.
void Map::blendAA(const int &x, const int &y, const int &c) {
  if (x < 0 || x >= w || y < 0 || y >= h)
    return;
  const int s = row[y][x] + c;
  row[y][x] = (unsigned char)(s > 255 ? 255 : s < 0 ? 0 : s);
}

void Map::setpixelAA(const int &x, const int &y, const int &c) {
  if (c)
    deposit(*this, x, y);
}

void Map::hlineAA(int x1, int y, int x2, int c) {
  if (c)
    spanAA(*this, x1, y, x2);
}

void Map::lineAA(int x1, int y1, int x2, int y2, int c) {
  if (!c)
    return;
  MapShapes::bresenham(4 * (i64)x1, 4 * (i64)y1, 4 * (i64)x2, 4 * (i64)y2,
                       false, 4 * (i64)w - 4, 4 * (i64)h - 4,
                       [&](i64 X, i64 Y) { deposit(*this, X, Y); });
}

void Map::rectAA(int x1, int y1, int x2, int y2, int c) {
  lineAA(x1, y1, x2, y1, c);
  lineAA(x2, y1, x2, y2, c);
  lineAA(x2, y2, x1, y2, c);
  lineAA(x1, y2, x1, y1, c);
}

void Map::rectfillAA(int x1, int y1, int x2, int y2, int c) {
  if (!c)
    return;
  const i64 left = 4 * (i64)std::min(x1, x2), right = 4 * (i64)std::max(x1, x2);
  const i64 top = std::max<i64>(4 * (i64)std::min(y1, y2), 0);
  const i64 bottom = std::min<i64>(4 * (i64)std::max(y1, y2), 4 * (i64)h - 5);
  for (i64 Y = top; Y <= bottom; Y++)
    spanAA(*this, left, Y, right);
}

void Map::ovalAA(int x1, int y1, int x2, int y2, int c) {
  if (!c)
    return;
  const i64 left = 4 * (i64)std::min(x1, x2), right = 4 * (i64)std::max(x1, x2);
  const i64 top = 4 * (i64)std::min(y1, y2), bottom = 4 * (i64)std::max(y1, y2);
  if (outsideAA(*this, left, top, right, bottom))
    return;
  const i64 W = right - left, H = bottom - top;
  if (W == 0 && H == 0) {
    for (int i = 0; i < 4; i++)
      deposit(*this, left, top);
    return;
  }
  if (H == 0) {
    spanAA(*this, left, top, right);
    return;
  }
  const i64 rx = W / 2, ry = H / 2, cx = left + rx, cy = top + ry;
  const i64 lastY = 4 * (i64)h - 5; // the last sub-row that takes deposits
  for (int i = 0; i < 2; i++) {
    deposit(*this, cx, cy + ry);
    deposit(*this, cx, cy - ry);
  }
  i64 lastX = 0;
  MapShapes::ellipseSteps(rx, ry, 1, cy, cy, lastY, [&](i64 y, i64 a, i64 b) {
    spanAA(*this, cx + a, cy + y, cx + b);
    spanAA(*this, cx - b, cy + y, cx - a);
    spanAA(*this, cx - b, cy - y, cx - a);
    spanAA(*this, cx + a, cy - y, cx + b);
    lastX = b;
  });
  spanAA(*this, left, cy, cx - lastX);
  spanAA(*this, cx + lastX, cy, right);
}

// Only steps that lower y deposit, with the x they arrive at, so every
// sub-row strictly between the two poles is spanned exactly once.
void Map::ovalfillAA(int x1, int y1, int x2, int y2, int c) {
  if (!c || y1 == y2)
    return;
  const i64 left = 4 * (i64)std::min(x1, x2), right = 4 * (i64)std::max(x1, x2);
  const i64 top = 4 * (i64)std::min(y1, y2), bottom = 4 * (i64)std::max(y1, y2);
  if (outsideAA(*this, left, top, right, bottom))
    return;
  const i64 rx = (right - left) / 2, ry = (bottom - top) / 2;
  const i64 cx = left + rx, cy = top + ry;
  const i64 lastY = 4 * (i64)h - 5; // the last sub-row that takes deposits
  i64 lastX = 0;
  MapShapes::ellipseSteps(rx, ry, 1, cy, cy, lastY, [&](i64 y, i64 a, i64) {
    if (y < ry) {
      spanAA(*this, cx - a, cy + y, cx + a);
      spanAA(*this, cx - a, cy - y, cx + a);
    }
    lastX = a;
  });
  spanAA(*this, cx - lastX, cy, cx + lastX);
}

// The point lists are left multiplied by 4, as the stroke hands them over
// for this one use. The fill itself reads the original values in 64 bits;
// a stored product that would not fit an int is held at INT_MIN or INT_MAX.
void Map::polyfillAA(int *polycachex, int *polycachey, int polycount, int y1,
                     int y2, int c) {
  if (c)
    MapShapes::polygonRows(*this, polycachex, polycachey, polycount, 4,
                           std::max<i64>(4 * (i64)y1, 0),
                           std::min<i64>(4 * (i64)y2, 4 * (i64)h - 4),
                           4 * (i64)w - 4, c, fillSpanAA);
  for (int i = 0; i < polycount; i++) {
    polycachex[i] =
        (int)std::clamp<i64>(4 * (i64)polycachex[i], INT_MIN, INT_MAX);
    polycachey[i] =
        (int)std::clamp<i64>(4 * (i64)polycachey[i], INT_MIN, INT_MAX);
  }
}
