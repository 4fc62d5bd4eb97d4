/*
 * Tests the drawing methods of Map by drawing the same shape twice, once with Map and once with
 * the simple rasterizers below, and comparing the two maps cell by cell. The references build on
 * two primitives: refPut overwrites one cell, and refDeposit adds one sub-sample, with four
 * sub-samples to a cell in each direction. Because deposits add up, the anti-aliased references
 * must visit a sub-sample exactly as often as Map does, not just cover the same area. Later tests
 * use fixed pictures, symmetry and distance to the true curve, mostly for coordinates too large to
 * walk step by step.
 */
#include <gtest/gtest.h>

#include "raster/Map.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Sub-sample coordinates are four times an int, and the ellipse terms multiply squared half-axes,
// so 32 bits would not hold them.
typedef std::int64_t i64;

// ---------------------------------------------------------------------------
// Reference rasterizers: the algorithms written out step by step, every cell
// and every sub-sample on its own, for comparison with the optimised ones.

void refPut(Map &m, i64 x, i64 y, int c) {
  if (x >= 0 && x < m.w && y >= 0 && y < m.h)
    m.row[y][x] = (unsigned char)c;
}

// Cells (sub-samples) far beyond the map are dropped one by one anyway; the
// spans skip them only to keep the references quick on wide shapes.
void refSpan(Map &m, i64 x1, i64 y, i64 x2, int c) {
  // Both ends are inclusive, and x1 > x2 draws nothing. The limits -1 and m.w lie just outside the
  // map, so refPut still does the actual clipping.
  for (i64 x = std::max<i64>(x1, -1); x <= std::min<i64>(x2, m.w); x++)
    refPut(m, x, y, c);
}

// Shares one sub-sample among four neighbouring cells by its distance from each. The weights add
// up to 16, or 64 with thick. For X = 9, Y = 6 the cell is (2, 1) with u = 1 and v = 2, so cells
// (2, 1) and (2, 2) get 6 each and cells (3, 1) and (3, 2) get 2 each.
void refDeposit(Map &m, i64 X, i64 Y) {
  // The limit is 4 * w - 4 because column x + 1 must exist as well: the last accepted X, 4 * w -
  // 5, lies in column w - 2. A map one cell wide or high therefore takes no deposits.
  if (!(X >= 0 && X < 4 * (i64)m.w - 4 && Y >= 0 && Y < 4 * (i64)m.h - 4))
    return;
  int x = (int)(X >> 2), u = (int)(X & 3), y = (int)(Y >> 2), v = (int)(Y & 3);
  int k = m.thick ? 4 : 1;
  auto add = [&](int cx, int cy, int a) {
    // The sum is formed in an int and capped before it is stored, since a byte would wrap round.
    int s = m.row[cy][cx] + a;
    m.row[cy][cx] = (unsigned char)std::min(s, 255);
  };
  add(x, y, k * (4 - u) * (4 - v));
  add(x + 1, y, k * u * (4 - v));
  add(x, y + 1, k * (4 - u) * v);
  add(x + 1, y + 1, k * u * v);
}

void refSpanAA(Map &m, i64 X1, i64 Y, i64 X2) {
  for (i64 X = std::max<i64>(X1, -1); X <= std::min<i64>(X2, 4 * (i64)m.w); X++)
    refDeposit(m, X, Y);
}

// Plain Bresenham; for the anti-aliased line (end = false) the end point is
// left out.
template <class Plot>
void refBresenham(i64 x1, i64 y1, i64 x2, i64 y2, bool end, Plot plot) {
  // The error term e holds the doubled distance from the next decision, and e >= 0 moves the minor
  // axis, so ties step. From (0, 0) to (4, 2) e starts at 0 and the cells are (0, 0), (1, 1), (2,
  // 1), (3, 2), (4, 2). Map has to break ties the same way, in both directions of drawing.
  i64 dx = std::llabs(x2 - x1), dy = std::llabs(y2 - y1);
  i64 sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  i64 x = x1, y = y1;
  if (dx < dy) {
    i64 e = 2 * dx - dy;
    while (y != y2) {
      plot(x, y);
      if (e >= 0) {
        x += sx;
        e -= 2 * dy;
      }
      e += 2 * dx;
      y += sy;
    }
  } else {
    i64 e = 2 * dy - dx;
    while (x != x2) {
      plot(x, y);
      x += sx;
      if (e >= 0) {
        y += sy;
        e -= 2 * dx;
      }
      e += 2 * dy;
    }
  }
  // Leaving out the end lets joined sides share a corner without depositing on it twice. It also
  // means that a line of zero length plots one point with end set and none without.
  if (end)
    plot(x2, y2);
}

// Walks a quarter of an ellipse from its pole (0, ry) down to the row stop, and reports each point
// relative to the centre after the step. The pole itself is not reported, so callers that need it
// draw it themselves. The flag lowered is true when the step reached a new row.
template <class Plot> void refSteps(i64 rx, i64 ry, i64 stop, Plot plot) {
  i64 A = rx * rx, B = ry * ry, x = 0, y = ry;
  // A negative d1 steps right, otherwise a negative d2 steps diagonally, otherwise the walk goes
  // straight down. With rx = 3 and ry = 2 they start at -19 and -50, and the points are (1, 2),
  // (2, 1) and (3, 0), which is the filled 7 x 5 ellipse in EllipseGoldens.
  i64 d1 = 2 * B + (1 - 2 * ry) * A, d2 = B + 2 * (1 - 2 * ry) * A;
  do {
    bool lowered = true;
    if (d1 < 0) {
      d1 += 2 * B * (2 * x + 3);
      d2 += 4 * B * (x + 1);
      x++;
      lowered = false;
    } else if (d2 < 0) {
      d1 += 2 * B * (2 * x + 3) - 4 * A * (y - 1);
      d2 += 4 * B * (x + 1) - 2 * A * (2 * y - 3);
      x++;
      y--;
    } else {
      d1 -= 4 * A * (y - 1);
      d2 -= 2 * A * (2 * y - 3);
      y--;
    }
    plot(x, y, lowered);
  } while (y > stop);
}

void refEllipse(Map &m, i64 x1, i64 y1, i64 x2, i64 y2, int c, bool fill) {
  i64 left = std::min(x1, x2), right = std::max(x1, x2), top = std::min(y1, y2);
  i64 W = std::llabs(x2 - x1), H = std::llabs(y2 - y1);
  i64 oddW = W & 1, oddH = H & 1;
  // With extents of at most one cell there is no curve to walk; the shape is its one, two or four
  // corner cells, some of them written more than once.
  if (W <= 1 && H <= 1) {
    refPut(m, left, top, c);
    refPut(m, left + oddW, top, c);
    refPut(m, left, top + oddH, c);
    refPut(m, left + oddW, top + oddH, c);
    return;
  }
  if (H == 0) {
    refSpan(m, left, top, right, c);
    return;
  }
  i64 rx = W / 2, ry = H / 2, cx = left + rx, cy = top + ry;
  // An odd extent has two centre columns or rows, and each half is drawn from its own. With left =
  // 0 and W = 5, rx is 2, cx is 2 and xr is 3, so xr + rx lands on the right edge, 5.
  i64 xr = cx + oddW, yb = cy + oddH;
  refPut(m, cx, top, c);
  refPut(m, xr, top, c);
  refPut(m, cx, yb + ry, c);
  refPut(m, xr, yb + ry, c);
  i64 fx = 0;
  refSteps(rx, ry, 0, [&](i64 x, i64 y, bool) {
    // The same row can be spanned again as x grows. That does no harm here because refPut
    // overwrites; the anti-aliased fill below cannot do this.
    if (fill) {
      refSpan(m, cx - x, yb + y, xr + x, c);
      refSpan(m, cx - x, cy - y, xr + x, c);
    } else {
      refPut(m, xr + x, yb + y, c);
      refPut(m, cx - x, yb + y, c);
      refPut(m, cx - x, cy - y, c);
      refPut(m, xr + x, cy - y, c);
    }
    fx = x;
  });
  // On a flat ellipse the walk can reach the middle row before x reaches rx. These spans close the
  // gap between the last point and the left and right sides.
  refSpan(m, left, cy, cx - fx, c);
  refSpan(m, xr + fx, cy, right, c);
  if (oddH) {
    refSpan(m, left, cy + 1, cx - fx, c);
    refSpan(m, xr + fx, cy + 1, right, c);
  }
}

// Corners are scaled by four first, so both extents are even and one centre serves both halves.
// Nothing may be deposited more often than Map does it, which is why the poles, the walk and the
// middle row are kept apart.
void refOvalAA(Map &m, i64 x1, i64 y1, i64 x2, i64 y2) {
  i64 left = 4 * std::min(x1, x2), right = 4 * std::max(x1, x2);
  i64 top = 4 * std::min(y1, y2), bottom = 4 * std::max(y1, y2);
  i64 W = right - left, H = bottom - top;
  if (W == 0 && H == 0) {
    // Four deposits of 16 on one cell corner give 64, the value AntiAliasedFlatEllipses expects
    // for a point.
    for (int i = 0; i < 4; i++)
      refDeposit(m, left, top);
    return;
  }
  if (H == 0) {
    refSpanAA(m, left, top, right);
    return;
  }
  i64 rx = W / 2, ry = H / 2, cx = left + rx, cy = top + ry;
  // Each pole takes two deposits, one for the left half and one for the right, just as the walk
  // deposits twice at any point where x is still 0.
  for (int i = 0; i < 2; i++) {
    refDeposit(m, cx, cy + ry);
    refDeposit(m, cx, cy - ry);
  }
  i64 fx = 0;
  // Stopping at row 1 keeps the middle row out of the walk. There cy + y and cy - y would be the
  // same sub-row and would be hit twice; the two spans below draw it once instead.
  refSteps(rx, ry, 1, [&](i64 x, i64 y, bool) {
    refDeposit(m, cx + x, cy + y);
    refDeposit(m, cx - x, cy + y);
    refDeposit(m, cx - x, cy - y);
    refDeposit(m, cx + x, cy - y);
    fx = x;
  });
  refSpanAA(m, left, cy, cx - fx);
  refSpanAA(m, cx + fx, cy, right);
}

// Fills sub-row by sub-row. The pole rows are skipped, because the walk reports only what comes
// after the pole, and so an ellipse without height is empty.
void refOvalfillAA(Map &m, i64 x1, i64 y1, i64 x2, i64 y2) {
  i64 left = 4 * std::min(x1, x2), right = 4 * std::max(x1, x2);
  i64 top = 4 * std::min(y1, y2), bottom = 4 * std::max(y1, y2);
  if (bottom == top)
    return;
  i64 rx = (right - left) / 2, ry = (bottom - top) / 2;
  i64 cx = left + rx, cy = top + ry, fx = 0;
  refSteps(rx, ry, 1, [&](i64 x, i64 y, bool lowered) {
    // One span per sub-row, drawn on arrival. Later steps to the right in the same row do not
    // widen it, since a second span would add its weight again.
    if (lowered) {
      refSpanAA(m, cx - x, cy + y, cx + x);
      refSpanAA(m, cx - x, cy - y, cx + x);
    }
    fx = x;
  });
  refSpanAA(m, cx - fx, cy, cx + fx);
}

// Scan conversion with the fixed 65,536-entry buffer, for polygons that fit
// it; aa selects sub-rows and sub-sample deposits.
void refPolygon(Map &m, std::vector<int> px, std::vector<int> py, int y1,
                int y2, int c, bool aa) {
  int n = (int)px.size();
  i64 s = aa ? 4 : 1;
  // A row can cross each edge at most once, so n entries are enough for polygons with more than
  // 65,536 vertices too.
  std::vector<i64> xs(std::max(n, 65536));
  for (i64 Y = s * y1; Y < s * y2; Y++) {
    int cnt = 0;
    // j trails i by one and starts at the last vertex, which closes the polygon.
    for (int i = 0, j = n - 1; i < n; j = i++) {
      i64 yi = s * py[i], yj = s * py[j], xi = s * px[i], xj = s * px[j];
      // An edge counts for the rows below its upper end, down to and including its lower end.
      // Horizontal edges thus never count, a vertex where the outline passes on downwards counts
      // once, and the number of crossings is even.
      if ((yi < Y && yj >= Y) || (yj < Y && yi >= Y))
        xs[cnt++] = (i64)std::trunc(
            (long double)xi + (long double)(Y - yi) / (long double)(yj - yi) *
                                  (long double)(xj - xi));
    }
    // Sorted crossings are taken in pairs, the even-odd rule: with 2, 5, 7, 9 the cells 2 to 5 and
    // 7 to 9 are filled, both ends included.
    std::sort(xs.begin(), xs.begin() + cnt);
    for (int i = 0; i + 1 < cnt; i += 2) {
      if (aa)
        refSpanAA(m, xs[i], Y, xs[i + 1]);
      else
        refSpan(m, xs[i], Y, xs[i + 1], c);
    }
  }
}

// ---------------------------------------------------------------------------

std::vector<unsigned char> cells(const Map &m) {
  std::vector<unsigned char> out;
  for (int y = 0; y < m.h; y++)
    out.insert(out.end(), m.row[y], m.row[y] + m.w);
  return out;
}

// One character per cell: '.' for 0, '#' for anything else.
std::string picture(const Map &m) {
  std::string s;
  for (int y = 0; y < m.h; y++) {
    for (int x = 0; x < m.w; x++)
      s += m.row[y][x] ? '#' : '.';
    s += '\n';
  }
  return s;
}

int nonZero(const Map &m) {
  int n = 0;
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++)
      n += m.row[y][x] != 0;
  return n;
}

// Two maps of one size with the same random contents and the same `thick`.
struct Pair {
  Map a, b;
  Pair(int w, int h, std::mt19937 &rng, int thick) : a(w, h), b(w, h) {
    // About half the cells start at zero and the rest at a random byte. Deposits thus meet values
    // near 255 and have to saturate, and a stray write shows up against the old contents.
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        a.row[y][x] = b.row[y][x] = (rng() & 1) ? 0 : (unsigned char)rng();
    a.thick = b.thick = thick;
  }
};

struct Size {
  int w, h;
};
// The sizes of one column or row matter for the anti-aliased methods, which must leave such maps
// unchanged.
const Size kSizes[] = {{1, 1}, {1, 7}, {7, 1}, {11, 13}, {2, 2}, {97, 61}};

// Coordinates around a map: inside, on its edges and some way beyond.
int around(std::mt19937 &rng, int extent) {
  // For an extent of 11 this gives -12 to 22, so shapes may lie partly or wholly outside on either
  // side.
  return (int)(rng() % (unsigned)(extent + 24)) - 12;
}

// ---------------------------------------------------------------------------

TEST(MapShapes, PlainShapesMatchTheReferenceOnEverySize) {
  std::mt19937 rng(7);
  for (const Size &s : kSizes) {
    for (int iter = 0; iter < 400; iter++) {
      int x1 = around(rng, s.w), y1 = around(rng, s.h);
      int x2 = around(rng, s.w), y2 = around(rng, s.h);
      int c = 1 + (int)(rng() % 255);
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " (" << x1 << ","
                                      << y1 << ")-(" << x2 << "," << y2 << ")");
      Pair p(s.w, s.h, rng, 0);
      // The shapes of one round are drawn over each other without clearing, always on both maps.
      // The assertion after each shape stops the test at the first one that differs.
      p.a.line(x1, y1, x2, y2, c);
      refBresenham(x1, y1, x2, y2, true,
                   [&](i64 x, i64 y) { refPut(p.b, x, y, c); });
      ASSERT_EQ(cells(p.a), cells(p.b)) << "line";

      p.a.oval(x1, y1, x2, y2, c);
      refEllipse(p.b, x1, y1, x2, y2, c, false);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "oval";

      p.a.ovalfill(x1, y1, x2, y2, c);
      refEllipse(p.b, x1, y1, x2, y2, c, true);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "ovalfill";

      p.a.rect(x1, y1, x2, y2, c);
      {
        int l = std::min(x1, x2), r = std::max(x1, x2);
        int t = std::min(y1, y2), b = std::max(y1, y2);
        refSpan(p.b, l, t, r, c);
        // Sides run strictly between the top and bottom rows; for a rectangle one or two rows high
        // there is nothing left for them.
        for (int y = t + 1; y < b; y++) {
          refPut(p.b, l, y, c);
          refPut(p.b, r, y, c);
        }
        refSpan(p.b, l, b, r, c);
      }
      ASSERT_EQ(cells(p.a), cells(p.b)) << "rect";

      p.a.rectfill(x1, y1, x2, y2, c);
      for (int y = std::min(y1, y2); y <= std::max(y1, y2); y++)
        refSpan(p.b, std::min(x1, x2), y, std::max(x1, x2), c);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "rectfill";

      // The rectangles accept their corners in any order, but hline and vline take the ends as
      // given: with the first end beyond the second, the reference draws nothing and Map must
      // agree.
      p.a.hline(x1, y1, x2, c);
      refSpan(p.b, x1, y1, x2, c);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "hline";

      p.a.vline(y1, x1, y2, c);
      for (int y = y1; y <= y2; y++)
        refPut(p.b, x1, y, c);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "vline";
    }
  }
}

TEST(MapShapes, AntiAliasedShapesMatchTheReferenceOnEverySize) {
  std::mt19937 rng(11);
  for (const Size &s : kSizes) {
    for (int thick = 0; thick < 2; thick++) {
      for (int iter = 0; iter < 300; iter++) {
        int x1 = around(rng, s.w), y1 = around(rng, s.h);
        int x2 = around(rng, s.w), y2 = around(rng, s.h);
        SCOPED_TRACE(testing::Message()
                     << s.w << "x" << s.h << " thick " << thick << " (" << x1
                     << "," << y1 << ")-(" << x2 << "," << y2 << ")");
        Pair p(s.w, s.h, rng, thick);
        p.a.lineAA(x1, y1, x2, y2, 255);
        refBresenham(4 * x1, 4 * y1, 4 * x2, 4 * y2, false,
                     [&](i64 X, i64 Y) { refDeposit(p.b, X, Y); });
        ASSERT_EQ(cells(p.a), cells(p.b)) << "lineAA";

        p.a.rectAA(x1, y1, x2, y2, 255);
        // The fifth entry repeats the first, so the four lines close the outline. Each line omits
        // its end, so each side contributes its starting corner once.
        int cx[5] = {x1, x2, x2, x1, x1}, cy[5] = {y1, y1, y2, y2, y1};
        for (int i = 0; i < 4; i++)
          refBresenham(4 * cx[i], 4 * cy[i], 4 * cx[i + 1], 4 * cy[i + 1],
                       false, [&](i64 X, i64 Y) { refDeposit(p.b, X, Y); });
        ASSERT_EQ(cells(p.a), cells(p.b)) << "rectAA";

        p.a.rectfillAA(x1, y1, x2, y2, 255);
        // Sub-rows and sub-columns include both ends: cells 1 to 3 mean sub-samples 4 to 12, nine
        // in each direction.
        for (i64 Y = 4 * std::min(y1, y2); Y <= 4 * std::max(y1, y2); Y++)
          refSpanAA(p.b, 4 * std::min(x1, x2), Y, 4 * std::max(x1, x2));
        ASSERT_EQ(cells(p.a), cells(p.b)) << "rectfillAA";

        p.a.ovalAA(x1, y1, x2, y2, 255);
        refOvalAA(p.b, x1, y1, x2, y2);
        ASSERT_EQ(cells(p.a), cells(p.b)) << "ovalAA";

        p.a.ovalfillAA(x1, y1, x2, y2, 255);
        refOvalfillAA(p.b, x1, y1, x2, y2);
        ASSERT_EQ(cells(p.a), cells(p.b)) << "ovalfillAA";

        // Spans in sub-pixels, any alignment of their ends.
        int X1 = around(rng, 4 * s.w), X2 = around(rng, 4 * s.w);
        // These coordinates are already in sub-samples, so the range is four times the map's and
        // the ends can fall inside a cell.
        int Y = around(rng, 4 * s.h);
        p.a.hlineAA(X1, Y, X2, 255);
        refSpanAA(p.b, X1, Y, X2);
        ASSERT_EQ(cells(p.a), cells(p.b)) << "hlineAA " << X1 << " " << X2;

        p.a.setpixelAA(X1, Y, 255);
        refDeposit(p.b, X1, Y);
        ASSERT_EQ(cells(p.a), cells(p.b)) << "setpixelAA";
      }
    }
  }
}

TEST(MapShapes, PolygonFillsMatchTheReferenceOnEverySize) {
  std::mt19937 rng(5);
  for (const Size &s : kSizes) {
    for (int iter = 0; iter < 150; iter++) {
      int n = 1 + (int)(rng() % 9);
      std::vector<int> px(n), py(n);
      for (int i = 0; i < n; i++) {
        px[i] = around(rng, s.w);
        py[i] = around(rng, s.h);
      }
      // y2 is at least y1, and the two may be equal, in which case no row is filled.
      int y1 = around(rng, s.h) - 6, y2 = y1 + (int)(rng() % (s.h + 20));
      int c = 1 + (int)(rng() % 255);
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " n " << n);
      Pair p(s.w, s.h, rng, (int)(rng() & 1));
      // Work on copies, because polyfillAA changes its arrays while the reference still needs the
      // original vertices.
      std::vector<int> qx = px, qy = py;
      p.a.polyfill(qx.data(), qy.data(), n, y1, y2, c);
      EXPECT_EQ(qx, px);
      refPolygon(p.b, px, py, y1, y2, c, false);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "polyfill";

      p.a.polyfillAA(qx.data(), qy.data(), n, y1, y2, 255);
      refPolygon(p.b, px, py, y1, y2, 255, true);
      ASSERT_EQ(cells(p.a), cells(p.b)) << "polyfillAA";
      // polyfillAA leaves the caller's vertices multiplied by four, so they cannot be used as cell
      // coordinates again.
      for (int i = 0; i < n; i++) {
        EXPECT_EQ(qx[i], 4 * px[i]);
        EXPECT_EQ(qy[i], 4 * py[i]);
      }
    }
  }
}

// Long lines from far away: the walk is entered part-way along, and must
// reach exactly the cells of the step-by-step walk.
TEST(MapShapes, LinesFromFarAwayMatchTheFullWalk) {
  std::mt19937 rng(3);
  for (int iter = 0; iter < 300; iter++) {
    auto far = [&] { return (int)(rng() % 200001) - 100000; };
    // x2 is about 20 - x1 / k with k from 1 to 3, and y2 is built likewise. With k = 1, x1 = 1000
    // and no offset, x2 is -980 and the middle of the line has x = 10. When both axes draw the
    // same k, the line therefore passes through the map.
    int x1 = far(), y1 = far(), x2, y2;
    // Aim the other end across the map so the line passes near it.
    x2 = 20 - x1 / (1 + (int)(rng() % 3)) + (int)(rng() % 9);
    y2 = 16 - y1 / (1 + (int)(rng() % 3)) + (int)(rng() % 9);
    std::mt19937 fill(iter);
    Pair p(40, 32, fill, (int)(iter & 1));
    p.a.line(x1, y1, x2, y2, 200);
    refBresenham(x1, y1, x2, y2, true,
                 [&](i64 x, i64 y) { refPut(p.b, x, y, 200); });
    ASSERT_EQ(cells(p.a), cells(p.b))
        << x1 << "," << y1 << " " << x2 << "," << y2;
    p.a.lineAA(x1, y1, x2, y2, 255);
    refBresenham(4 * (i64)x1, 4 * (i64)y1, 4 * (i64)x2, 4 * (i64)y2, false,
                 [&](i64 X, i64 Y) { refDeposit(p.b, X, Y); });
    ASSERT_EQ(cells(p.a), cells(p.b))
        << "AA " << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

// Half-axes past the range where 64-bit decision variables are used: the
// wide walk must give the same cells as the 64-bit one, which is still exact
// at this size.
TEST(MapShapes, WideEllipsesMatchTheReference) {
  // The first box has half-axes of 24,060 sub-samples. The last two give a very flat and a very
  // tall ellipse whose outlines run through the map.
  const int cases[][4] = {{-12000, -12000, 30, 30},
                          {-9000, -9000, 60, 9000},
                          {-30000, 3, 40000, 13},
                          {20, -9000, 24, 9000}};
  for (const auto &k : cases) {
    std::mt19937 rng(1);
    Pair p(48, 40, rng, 0);
    p.a.ovalAA(k[0], k[1], k[2], k[3], 255);
    refOvalAA(p.b, k[0], k[1], k[2], k[3]);
    EXPECT_EQ(cells(p.a), cells(p.b)) << "ovalAA " << k[0];
    p.a.ovalfillAA(k[0], k[1], k[2], k[3], 255);
    refOvalfillAA(p.b, k[0], k[1], k[2], k[3]);
    EXPECT_EQ(cells(p.a), cells(p.b)) << "ovalfillAA " << k[0];
  }
}

TEST(MapShapes, RectfillAACoverage) {
  Map m(6, 6);
  m.clear(0);
  m.rectfillAA(1, 1, 3, 3, 255);
  // In one direction sub-samples 4 to 12 give columns 1, 2 and 3 the weights 10, 16 and 10. The
  // products are 100 and 160, and 256 in the middle, which saturates at 255. With thick even the
  // corners would reach 400, so the second half expects 255 throughout the square.
  const int expect[6][6] = {{0, 0, 0, 0, 0, 0},       {0, 100, 160, 100, 0, 0},
                            {0, 160, 255, 160, 0, 0}, {0, 100, 160, 100, 0, 0},
                            {0, 0, 0, 0, 0, 0},       {0, 0, 0, 0, 0, 0}};
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(m.getpixel(x, y), expect[y][x]) << x << "," << y;

  m.clear(0);
  m.thick = 1;
  m.rectfillAA(3, 3, 1, 1, 255);
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 6; x++)
      EXPECT_EQ(m.getpixel(x, y),
                x >= 1 && x <= 3 && y >= 1 && y <= 3 ? 255 : 0)
          << x << "," << y;
}

TEST(MapShapes, SubSampleDeposits) {
  Map m(5, 4);
  m.clear(0);
  // Three deposits on an exact cell corner: 16 each, all in that cell.
  for (int i = 0; i < 3; i++)
    m.setpixelAA(8, 4, 255);
  EXPECT_EQ(m.getpixel(2, 1), 48);
  EXPECT_EQ(nonZero(m), 1);
  // With thick, four already saturate (4 x 64 = 256).
  m.clear(0);
  m.thick = 1;
  for (int i = 0; i < 3; i++)
    m.setpixelAA(8, 4, 255);
  EXPECT_EQ(m.getpixel(2, 1), 192);
  m.setpixelAA(8, 4, 255);
  EXPECT_EQ(m.getpixel(2, 1), 255);
  // A split deposit: u = 1, v = 2 gives 3 * 2, 1 * 2, 3 * 2, 1 * 2, times 4
  // with thick.
  m.clear(0);
  m.setpixelAA(1, 2, 255);
  EXPECT_EQ(m.getpixel(0, 0), 24);
  EXPECT_EQ(m.getpixel(1, 0), 8);
  EXPECT_EQ(m.getpixel(0, 1), 24);
  EXPECT_EQ(m.getpixel(1, 1), 8);
  // c = 0 deposits nothing.
  m.clear(0);
  // The colour argument acts as a switch here: with 0 the call must leave the map unchanged, even
  // though thick is still set.
  m.setpixelAA(8, 4, 0);
  m.hlineAA(0, 4, 15, 0);
  m.rectfillAA(0, 0, 4, 3, 0);
  m.ovalfillAA(0, 0, 4, 3, 0);
  m.ovalAA(0, 0, 4, 3, 0);
  m.lineAA(0, 0, 4, 3, 0);
  EXPECT_EQ(nonZero(m), 0);
}

TEST(MapShapes, SubSamplesNearTheLastColumnAndRowAreDropped) {
  for (const Size &s : kSizes) {
    Map m(s.w, s.h);
    m.clear(0);
    m.thick = 1;
    const int W = 4 * s.w, H = 4 * s.h;
    for (int Y = -3; Y < H + 3; Y++) {
      // Column W - 4 is the exact left edge of the last cell. It would need a neighbour to its
      // right, so it is dropped like the positions outside the map.
      m.setpixelAA(W - 4, Y, 255);
      m.setpixelAA(W, Y, 255);
      m.setpixelAA(-1, Y, 255);
    }
    for (int X = -3; X < W + 3; X++) {
      m.setpixelAA(X, H - 4, 255);
      m.setpixelAA(X, -1, 255);
    }
    EXPECT_EQ(nonZero(m), 0) << s.w << "x" << s.h;
    if (s.w > 1 && s.h > 1) {
      // The last accepted sub-sample feeds the last column and row.
      m.setpixelAA(W - 5, H - 5, 255);
      // On the 11 x 13 map this is sub-sample (39, 47), that is cell (9, 11) with u = v = 3:
      // weight 1 stays there and weight 9 goes to the last cell, each times 4 for thick.
      EXPECT_EQ(m.getpixel(s.w - 1, s.h - 1), 4 * 3 * 3);
      EXPECT_EQ(m.getpixel(s.w - 2, s.h - 2), 4 * 1 * 1);
    }
  }
}

TEST(MapShapes, BlendAAAddsAndSaturates) {
  Map m(3, 3);
  m.clear(250);
  m.blendAA(1, 1, 3);
  EXPECT_EQ(m.getpixel(1, 1), 253);
  m.blendAA(1, 1, 100);
  EXPECT_EQ(m.getpixel(1, 1), 255);
  // Positions left, right and far below the map must be ignored, without forming an address from
  // INT_MAX.
  m.blendAA(-1, 1, 5);
  m.blendAA(3, 0, 5);
  m.blendAA(0, INT_MAX, 5);
  EXPECT_EQ(m.getpixel(0, 0), 250);
}

TEST(MapShapes, SmallAndDegenerateEllipses) {
  // These shapes have no interior apart from their outline, so one set of pictures serves both
  // oval and ovalfill.
  for (int fill = 0; fill < 2; fill++) {
    Map m(6, 5);
    auto draw = [&](int x1, int y1, int x2, int y2) {
      m.clear(0);
      if (fill)
        m.ovalfill(x1, y1, x2, y2, 255);
      else
        m.oval(x1, y1, x2, y2, 255);
      return picture(m);
    };
    EXPECT_EQ(draw(2, 3, 2, 3), "......\n"
                                "......\n"
                                "......\n"
                                "..#...\n"
                                "......\n");
    EXPECT_EQ(draw(3, 2, 2, 1), "......\n"
                                "..##..\n"
                                "..##..\n"
                                "......\n"
                                "......\n");
    EXPECT_EQ(draw(5, 4, 1, 4), "......\n"
                                "......\n"
                                "......\n"
                                "......\n"
                                ".#####\n");
    // Two rows tall: both rows from end to end.
    EXPECT_EQ(draw(0, 1, 4, 2), "......\n"
                                "#####.\n"
                                "#####.\n"
                                "......\n"
                                "......\n");
    // One column wide.
    EXPECT_EQ(draw(4, 0, 4, 4), "....#.\n"
                                "....#.\n"
                                "....#.\n"
                                "....#.\n"
                                "....#.\n");
  }
}

TEST(MapShapes, EllipseGoldens) {
  Map m(7, 5);
  m.clear(0);
  m.ovalfill(0, 0, 6, 4, 255);
  EXPECT_EQ(picture(m), "..###..\n"
                        ".#####.\n"
                        "#######\n"
                        ".#####.\n"
                        "..###..\n");
  Map o(6, 6);
  o.clear(0);
  o.oval(5, 5, 0, 0, 255);
  EXPECT_EQ(picture(o), ".####.\n"
                        "#....#\n"
                        "#....#\n"
                        "#....#\n"
                        "#....#\n"
                        ".####.\n");
}

TEST(MapShapes, EllipsesAreSymmetricAndSpanTheirRectangle) {
  for (int W = 2; W <= 23; W++) {
    // A step of 3 from 2 alternates even and odd heights, so both kinds of centre are covered in
    // each direction.
    for (int H = 2; H <= 17; H += 3) {
      for (int fill = 0; fill < 2; fill++) {
        // The spare cells on all four sides make anything drawn outside the rectangle visible to
        // the scan below.
        Map m(W + 7, H + 7);
        m.clear(0);
        const int left = 3, top = 2;
        if (fill)
          m.ovalfill(left, top, left + W, top + H, 255);
        else
          m.oval(left + W, top + H, left, top, 255);
        SCOPED_TRACE(testing::Message() << W << "x" << H << " fill " << fill);
        // Mirror images across the vertical and horizontal middle: for an
        // even extent that is the centre column (row) itself, for an odd one
        // the line between the two centre columns (rows).
        for (int y = 0; y < m.h; y++)
          for (int i = 0; i <= W; i++) {
            ASSERT_EQ(m.getpixel(left + i, y), m.getpixel(left + W - i, y));
          }
        for (int x = 0; x < m.w; x++)
          for (int j = 0; j <= H; j++) {
            ASSERT_EQ(m.getpixel(x, top + j), m.getpixel(x, top + H - j));
          }
        // Exactly inside the rectangle, touching all four sides.
        int minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
        for (int y = 0; y < m.h; y++)
          for (int x = 0; x < m.w; x++)
            if (m.getpixel(x, y)) {
              minX = std::min(minX, x);
              maxX = std::max(maxX, x);
              minY = std::min(minY, y);
              maxY = std::max(maxY, y);
            }
        EXPECT_EQ(minX, left);
        EXPECT_EQ(maxX, left + W);
        EXPECT_EQ(minY, top);
        EXPECT_EQ(maxY, top + H);
      }
    }
  }
}

TEST(MapShapes, LinesOfZeroLength) {
  Map m(4, 4);
  m.clear(0);
  m.line(2, 1, 2, 1, 255);
  EXPECT_EQ(picture(m), "....\n"
                        "..#.\n"
                        "....\n"
                        "....\n");
  m.clear(0);
  // Without its end point a line of zero length has no sub-samples, and the four sides of an empty
  // rectangle have none either.
  m.lineAA(1, 1, 1, 1, 255);
  m.rectAA(2, 2, 2, 2, 255);
  EXPECT_EQ(nonZero(m), 0);
}

TEST(MapShapes, AntiAliasedFlatEllipses) {
  Map a(9, 6), b(9, 6);
  a.clear(0);
  a.ovalfillAA(1, 2, 7, 2, 255);
  EXPECT_EQ(nonZero(a), 0);
  // An outline with equal y corners is the sub-pixel line along that row.
  a.ovalAA(7, 2, 1, 2, 255);
  b.clear(0);
  // Columns 1 to 7 in row 2 are sub-samples 4 to 28 in sub-row 8.
  b.hlineAA(4, 8, 28, 255);
  EXPECT_EQ(cells(a), cells(b));
  EXPECT_GT(nonZero(a), 0);
  // A point: four deposits at its corner.
  a.clear(0);
  a.ovalAA(3, 3, 3, 3, 255);
  EXPECT_EQ(a.getpixel(3, 3), 64);
  EXPECT_EQ(nonZero(a), 1);
}

TEST(MapShapes, AntiAliasedFilledEllipseCoversItsInterior) {
  Map m(40, 40);
  m.clear(0);
  m.ovalfillAA(4, 4, 34, 34, 255);
  EXPECT_EQ(m.getpixel(19, 19), 255);
  EXPECT_EQ(m.getpixel(19, 5), 255);
  EXPECT_EQ(m.getpixel(0, 0), 0);
  EXPECT_EQ(m.getpixel(5, 5), 0);
  int partial = 0;
  // The row through the centre meets the rim once on the left and once on the right, and each
  // crossing should leave at least one partly covered cell.
  for (int x = 0; x < 40; x++)
    partial += m.getpixel(x, 19) > 0 && m.getpixel(x, 19) < 255;
  EXPECT_GE(partial, 2);
}

TEST(MapShapes, PolygonVertexAndHorizontalEdgeRules) {
  Map m(11, 11);
  m.clear(0);
  // A diamond: the side vertices lie on row 5 and count once each, so that
  // row is one span; the top vertex row has no crossing at all.
  int dx[] = {5, 10, 5, 0}, dy[] = {0, 5, 10, 5};
  // The bottom vertex differs from the top one: both lower edges end on row 10 and cross it at x =
  // 5, which gives the single cell there.
  m.polyfill(dx, dy, 4, 0, 11, 255);
  EXPECT_EQ(picture(m), "...........\n"
                        "....###....\n"
                        "...#####...\n"
                        "..#######..\n"
                        ".#########.\n"
                        "###########\n"
                        ".#########.\n"
                        "..#######..\n"
                        "...#####...\n"
                        "....###....\n"
                        ".....#.....\n");
  // A step: the horizontal edges never cross a row; rows 4 and 8 are filled
  // through the crossings of the edges that end on them.
  m.clear(0);
  int sx[] = {0, 10, 10, 5, 5, 0}, sy[] = {0, 0, 8, 8, 4, 4};
  m.polyfill(sx, sy, 6, 0, 11, 255);
  EXPECT_EQ(picture(m), "...........\n"
                        "###########\n"
                        "###########\n"
                        "###########\n"
                        "###########\n"
                        ".....######\n"
                        ".....######\n"
                        ".....######\n"
                        ".....######\n"
                        "...........\n"
                        "...........\n");
  // Only rows y1 <= y < y2.
  m.clear(0);
  m.polyfill(sx, sy, 6, 2, 6, 255);
  EXPECT_EQ(picture(m), "...........\n"
                        "...........\n"
                        "###########\n"
                        "###########\n"
                        "###########\n"
                        ".....######\n"
                        "...........\n"
                        "...........\n"
                        "...........\n"
                        "...........\n"
                        "...........\n");
}

// A square wave of 70,000 teeth edges: every row between its top and bottom
// crosses more edges than the usual buffer holds.
TEST(MapShapes, PolygonWithMoreCrossingsThanTheBuffer) {
  const int n = 140000;
  std::vector<int> px(n), py(n);
  // Vertices 0 to 3 are (-20, 0), (-20, 9), (-19, 9) and (-19, 0), so there is a vertical edge at
  // each x from -20 to 69979. Rows 1 to 9 cross 70,000 of them, and the pairs together cover the
  // whole width.
  for (int i = 0; i < n; i++) {
    px[i] = i / 2 - 20;
    py[i] = ((i + 1) / 2) & 1 ? 9 : 0;
  }
  Map a(60, 10), b(60, 10);
  a.clear(0);
  b.clear(0);
  a.polyfill(px.data(), py.data(), n, 0, 10, 255);
  refPolygon(b, px, py, 0, 10, 255, false);
  EXPECT_EQ(cells(a), cells(b));
  EXPECT_GT(nonZero(a), 0);
  a.clear(0);
  b.clear(0);
  std::vector<int> qx = px, qy = py;
  a.polyfillAA(qx.data(), qy.data(), n, 0, 10, 255);
  refPolygon(b, px, py, 0, 10, 255, true);
  EXPECT_EQ(cells(a), cells(b));
}

TEST(MapShapes, ShapesFarAwayOrHugeWriteNothingOutside) {
  const int big = INT_MAX, small = INT_MIN;
  // Each box lies wholly to one side of the 30 x 20 map. Several are wider or taller than an int
  // can express, since INT_MAX - INT_MIN does not fit, so extents must be computed in a wider
  // type.
  const int boxes[][4] = {{small, small, small + 10, small + 10},
                          {big - 10, big - 10, big, big},
                          {small, 3, -1, 3},
                          {40, small, big, big},
                          {small, small, -1, big},
                          {small, -5, big, -1},
                          {small, 90, big, big}};
  for (const auto &k : boxes) {
    for (int thick = 0; thick < 2; thick++) {
      Map m(30, 20);
      m.clear(0);
      m.thick = thick;
      m.line(k[0], k[1], k[2], k[3], 255);
      m.rect(k[0], k[1], k[2], k[3], 255);
      m.rectfill(k[0], k[1], k[2], k[3], 255);
      m.oval(k[0], k[1], k[2], k[3], 255);
      m.ovalfill(k[0], k[1], k[2], k[3], 255);
      m.hline(k[0], k[1], k[2], 255);
      m.vline(k[1], k[0], k[3], 255);
      m.lineAA(k[0], k[1], k[2], k[3], 255);
      m.rectfillAA(k[0], k[1], k[2], k[3], 255);
      m.ovalAA(k[0], k[1], k[2], k[3], 255);
      m.ovalfillAA(k[0], k[1], k[2], k[3], 255);
      m.hlineAA(k[0], k[1], k[2], 255);
      m.setpixelAA(k[0], k[1], 255);
      int px[] = {k[0], k[2], k[2], k[0]}, py[] = {k[1], k[1], k[3], k[3]};
      m.polyfill(px, py, 4, small, big, 255);
      m.polyfillAA(px, py, 4, small, big, 255);
      EXPECT_EQ(nonZero(m), 0) << k[0] << " " << k[1];
    }
  }
}

TEST(MapShapes, HugeShapesAcrossTheMap) {
  const int big = INT_MAX, small = INT_MIN;
  Map m(30, 20), r(30, 20);
  // Lines and spans through the map from the ends of the int range.
  m.clear(0);
  m.line(small, 7, big, 7, 255);
  m.line(4, small, 4, big, 255);
  r.clear(0);
  r.hline(0, 7, 29, 255);
  r.vline(0, 4, 19, 255);
  EXPECT_EQ(cells(m), cells(r));

  m.clear(0);
  // Both lines run along the diagonal X = Y and pass through the same sub-samples of the map, so
  // the short one can stand for the huge one.
  m.lineAA(small, small, big, big, 255);
  r.clear(0);
  r.lineAA(-1, -1, 40, 40, 255);
  EXPECT_EQ(cells(m), cells(r));

  // Filled rectangles and polygons covering everything.
  for (int thick = 0; thick < 2; thick++) {
    m.clear(0);
    r.clear(0);
    m.thick = r.thick = thick;
    m.rectfillAA(small, small, big, big, 255);
    // A margin beyond the map on all sides reaches each sub-sample that can be deposited, so r
    // holds full coverage. It is used again for the polygon below.
    r.rectfillAA(-1, -1, 31, 21, 255);
    EXPECT_EQ(cells(m), cells(r));
    m.clear(0);
    int px[] = {small, big, big, small}, py[] = {small, small, big, big};
    m.polyfillAA(px, py, 4, small, big, 255);
    EXPECT_EQ(cells(m), cells(r));
    // Coordinates at the ends of the int range must come back unchanged: four times INT_MIN
    // wrapped to 32 bits would be 0.
    EXPECT_EQ(px[0], INT_MIN);
    EXPECT_EQ(py[2], INT_MAX);
  }
  m.clear(0);
  int px[] = {small, big, big, small}, py[] = {small, small, big, big};
  m.polyfill(px, py, 4, small, big, 255);
  // The four sides of this rectangle are all off the map, so the count of 600 comes from the
  // polygon.
  m.rect(small, small, big, big, 255);
  EXPECT_EQ(nonZero(m), 30 * 20);

  // An ellipse far larger than the map, whose top pole is the map's first
  // sub-row: that sub-row stays empty, every other one is spanned across.
  m.clear(0);
  r.clear(0);
  m.ovalfillAA(-200000, 0, 200000, 100000, 255);
  // One sub-row below the pole the true curve is already about 1,265 sub-samples wide on each side
  // of column 0, far more than the map's 120.
  for (int Y = 1; Y < 80; Y++)
    r.hlineAA(-10, Y, 200, 255);
  EXPECT_EQ(cells(m), cells(r));
}

// Ellipses with half-axes of tens of millions of cells near the map: their
// cells follow the true curve to within two cells, and nothing crashes or
// overflows even with the corners at the ends of the int range.
TEST(MapShapes, EllipsesTooLargeToWalk) {
  // A circle of radius 5e7 whose rim crosses the map at 45 degrees.
  const i64 R = 50000000, cx = 32 - 35355339, cy = 24 + 35355339;
  // 35355339 is R divided by the square root of 2, which puts the rim through (32, 24), the middle
  // of the map, with the inside at the lower left.
  for (int aa = 0; aa < 2; aa++) {
    Map m(64, 48);
    m.clear(0);
    if (aa)
      m.ovalfillAA((int)(cx - R), (int)(cy - R), (int)(cx + R), (int)(cy + R),
                   255);
    else
      m.ovalfill((int)(cx - R), (int)(cy - R), (int)(cx + R), (int)(cy + R),
                 255);
    // The first and last column and row take deposits from one side only.
    int in = 0, out = 0;
    for (int y = 1; y < 47; y++)
      for (int x = 1; x < 63; x++) {
        long double dx = x - cx, dy = y - cy;
        long double d = std::sqrt(dx * dx + dy * dy) - R;
        // d is the signed distance from the rim. Cells within two of it are left unchecked, as
        // their value may depend on rounding.
        if (d < -2) {
          EXPECT_EQ(m.getpixel(x, y), 255) << aa << " " << x << "," << y;
          in++;
        }
        if (d > 2) {
          EXPECT_EQ(m.getpixel(x, y), 0) << aa << " " << x << "," << y;
          out++;
        }
      }
    // The counts make sure that the map really held many cells on both sides; otherwise the checks
    // above could pass without testing anything.
    EXPECT_GT(in, 1000);
    EXPECT_GT(out, 1000);
    // The outline keeps to the rim.
    m.clear(0);
    if (aa)
      m.ovalAA((int)(cx - R), (int)(cy - R), (int)(cx + R), (int)(cy + R), 255);
    else
      m.oval((int)(cx - R), (int)(cy - R), (int)(cx + R), (int)(cy + R), 255);
    int lit = 0;
    for (int y = 0; y < 48; y++)
      for (int x = 0; x < 64; x++)
        if (m.getpixel(x, y)) {
          long double dx = x - cx, dy = y - cy;
          EXPECT_LT(std::fabs(std::sqrt(dx * dx + dy * dy) - R), 3)
              << aa << " " << x << "," << y;
          lit++;
        }
    EXPECT_GT(lit, 40);
  }
  // The whole int range: the map lies at the centre.
  Map m(30, 20), r(30, 20);
  m.clear(0);
  m.ovalfill(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 255);
  EXPECT_EQ(nonZero(m), 30 * 20);
  m.clear(0);
  m.oval(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 255);
  // Drawn without clearing, so one count covers both outlines. It also confirms that the map is
  // empty for the additive fill that follows.
  m.ovalAA(INT_MAX, INT_MAX, INT_MIN, INT_MIN, 255);
  EXPECT_EQ(nonZero(m), 0);
  m.ovalfillAA(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 255);
  r.clear(0);
  r.rectfillAA(-1, -1, 31, 21, 255);
  EXPECT_EQ(cells(m), cells(r));
  // Very flat and very tall ones.
  m.clear(0);
  // With two rows there is no curve left, so rows 5 and 6 are filled from side to side, and the
  // flat outline fills row 9. The narrow ellipse at column 3 stays clear of column 17, where row 7
  // must be empty.
  m.ovalfill(INT_MIN, 5, INT_MAX, 6, 255);
  m.ovalfillAA(3, INT_MIN, 3, INT_MAX, 255);
  m.oval(INT_MIN, 9, INT_MAX, 9, 255);
  EXPECT_EQ(m.getpixel(0, 5), 255);
  EXPECT_EQ(m.getpixel(29, 6), 255);
  EXPECT_EQ(m.getpixel(17, 9), 255);
  EXPECT_EQ(m.getpixel(17, 7), 0);
}

} // namespace
