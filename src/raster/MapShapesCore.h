#ifndef PELMORA_MAP_SHAPES_CORE_H
#define PELMORA_MAP_SHAPES_CORE_H

// Stepping shared by the plain and the anti-aliased rasterizers of Map. Every
// coordinate here is 64-bit so that callers may scale any int by 4 and take
// differences of any two ints without overflow; clipping to the map happens
// before anything is written.

#include "raster/Map.h"

#include <cmath>
#include <cstdint>

namespace MapShapes {

typedef std::int64_t i64;
__extension__ typedef __int128 i128;

// One anti-aliased sub-sample at sub-pixel (X, Y). Dropped unless the whole
// 2 x 2 cell neighbourhood it feeds lies inside the map.
inline void deposit(Map &m, i64 X, i64 Y) {
  if (X < 0 || Y < 0 || X >= 4 * (i64)m.w - 4 || Y >= 4 * (i64)m.h - 4)
    return;
  const int x = (int)(X >> 2), u = (int)(X & 3);
  const int y = (int)(Y >> 2), v = (int)(Y & 3);
  const int k = m.thick ? 4 : 1;
  unsigned char *r0 = m.row[y], *r1 = m.row[y + 1];
  const int a = k * (4 - u) * (4 - v), b = k * u * (4 - v);
  const int c = k * (4 - u) * v, d = k * u * v;
  int s;
  s = r0[x] + a;
  r0[x] = (unsigned char)(s > 255 ? 255 : s);
  s = r0[x + 1] + b;
  r0[x + 1] = (unsigned char)(s > 255 ? 255 : s);
  s = r1[x] + c;
  r1[x] = (unsigned char)(s > 255 ? 255 : s);
  s = r1[x + 1] + d;
  r1[x + 1] = (unsigned char)(s > 255 ? 255 : s);
}

// Cells x1..x2 of row y set to c, clipped to the map.
void span(Map &m, i64 x1, i64 y, i64 x2, int c);

// A sub-sample deposit at every X from X1 to X2 on sub-row Y, clipped.
void spanAA(Map &m, i64 X1, i64 Y, i64 X2);

// The Bresenham line from (x1, y1) to (x2, y2), end point included only when
// withEnd is set, restricted to the points with 0 <= x < xLimit and
// 0 <= y < yLimit. Points before the window are skipped arithmetically, so
// the work is bounded by the window, not by the length of the line, and the
// points inside are exactly those the full walk would visit.
template <class Plot>
void bresenham(i64 x1, i64 y1, i64 x2, i64 y2, bool withEnd, i64 xLimit,
               i64 yLimit, Plot plot) {
  const i64 dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const i64 dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const i64 sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
  // The walk runs along the major axis; the minor axis follows the error.
  const bool steep = dx < dy;
  const i64 big = steep ? dy : dx, small = steep ? dx : dy;
  const i64 m1 = steep ? y1 : x1, n1 = steep ? x1 : y1;
  const i64 sm = steep ? sy : sx, sn = steep ? sx : sy;
  const i64 mLimit = steep ? yLimit : xLimit;
  const i64 nLimit = steep ? xLimit : yLimit;
  i64 last = withEnd ? big : big - 1;
  if (last < 0 || mLimit <= 0 || nLimit <= 0)
    return;
  // Step i sits at major coordinate m1 + sm * i; keep it inside 0..mLimit-1.
  i64 first = 0;
  if (sm > 0) {
    if (m1 < 0)
      first = -m1;
    if (mLimit - 1 - m1 < last)
      last = mLimit - 1 - m1;
  } else {
    if (m1 - (mLimit - 1) > 0)
      first = m1 - (mLimit - 1);
    if (m1 < last)
      last = m1;
  }
  if (first > last)
    return;
  // After i steps the minor axis has moved k times, where k is
  // floor((2 * small * i - big) / (2 * big)) + 1, and the error is
  // 2 * small - big + 2 * small * i - 2 * big * k.
  i64 k = 0;
  if (big > 0) {
    const i128 num = (i128)2 * small * first - big;
    k = num < 0 ? 0 : (i64)(num / ((i128)2 * big)) + 1;
  }
  i64 e = (i64)((i128)2 * small - big + (i128)2 * small * first -
                (i128)2 * big * k);
  i64 m = m1 + sm * first, n = n1 + sn * k;
  for (i64 i = first; i <= last; i++) {
    if (n >= 0 && n < nLimit) {
      if (steep)
        plot(n, m);
      else
        plot(m, n);
    } else if ((sn > 0) == (n >= nLimit)) {
      return; // moving away from the map on the minor axis
    }
    if (e >= 0) {
      n += sn;
      e -= 2 * big;
    }
    e += 2 * small;
    m += sm;
  }
}

// The midpoint ellipse walk of the first quadrant with half-axes rx and ry,
// from (0, ry) until y falls to stop (at least one step is taken). The
// points after each step are reported a row at a time: row(y, a, b) gives
// the x of the first and of the last point reached on row y. A row below ry
// is always entered by a step that lowers y, so for it a is the x right
// after that step.
template <class I, class Row>
void ellipseWalk(i64 rx, i64 ry, i64 stop, Row row) {
  const I A = (I)rx * rx, B = (I)ry * ry;
  i64 x = 0, y = ry;
  I d1 = 2 * B + (1 - 2 * (I)ry) * A;
  I d2 = B + 2 * (1 - 2 * (I)ry) * A;
  i64 rowY = y, a = 0, b = 0;
  bool any = false;
  do {
    const I X = x, Y = y;
    if (d1 < 0) {
      d1 += 2 * B * (2 * X + 3);
      d2 += 4 * B * (X + 1);
      x++;
    } else if (d2 < 0) {
      d1 += 2 * B * (2 * X + 3) - 4 * A * (Y - 1);
      d2 += 4 * B * (X + 1) - 2 * A * (2 * Y - 3);
      x++;
      y--;
    } else {
      d1 -= 4 * A * (Y - 1);
      d2 -= 2 * A * (2 * Y - 3);
      y--;
    }
    if (y != rowY) {
      if (any)
        row(rowY, a, b);
      rowY = y;
      a = x;
    } else if (!any) {
      a = x;
    }
    b = x;
    any = true;
  } while (y > stop);
  row(rowY, a, b);
}

// Ellipses too large to walk in reasonable time: each row that lands on the
// map, and the last row, is given the x of the true curve,
// rx * sqrt(1 - (y / ry)^2) rounded down, in place of the walked one (which
// lies within a cell or two of it). Such an ellipse spans tens of millions
// of cells, so only its rim near the map is affected, and the work is
// bounded by the map's height. Row y of the quadrant lands on map rows
// up - y and down + y; the map has rows 0..last.
template <class Row>
void ellipseRowsFar(i64 rx, i64 ry, i64 stop, i64 up, i64 down, i64 last,
                    Row row) {
  // The quadrant rows of each half, cut to stop..ry, and the span of both.
  i64 yLo = ry + 1, yHi = stop - 1;
  auto take = [&](i64 lo, i64 hi) {
    lo = lo > stop ? lo : stop;
    hi = hi < ry ? hi : ry;
    if (lo > hi)
      return;
    yLo = lo < yLo ? lo : yLo;
    yHi = hi > yHi ? hi : yHi;
  };
  take(up - last, up);
  take(-down, last - down);
  auto curve = [&](i64 y) -> i64 {
    const long double q = (long double)y / (long double)ry, s = 1 - q * q;
    if (s <= 0)
      return 0;
    const i64 x = (i64)((long double)rx * std::sqrt(s));
    return x < rx ? x : rx;
  };
  for (i64 y = yHi; y >= yLo; y--) {
    const i64 b = curve(y);
    if (y == ry) {
      if (b > 0)
        row(y, 1, b);
    } else {
      const i64 a = curve(y + 1) + 1;
      row(y, a < b ? a : b, b);
    }
  }
  if (yHi < yLo || yLo > stop) {
    const i64 b = curve(stop), a = curve(stop + 1) + 1;
    row(stop, a < b ? a : b, b);
  }
}

// The decision variables stay below 8 * ((rx + 2) * (ry + 2))^2; 64 bits
// serve every ellipse that fits a real map, wider ones step in 128 bits. The
// walk takes about rx + ry steps; beyond 2^26 of them (half-axes in the tens
// of millions of cells, only reached by coordinates near the ends of the int
// range) the rows near the map are computed directly instead, for which the
// caller gives where the rows land (see ellipseRowsFar); rows that miss the
// map may then be left out.
template <class Row>
void ellipseSteps(i64 rx, i64 ry, i64 stop, i64 up, i64 down, i64 last,
                  Row row) {
  if (rx < (1 << 29) && ry < (1 << 29) && (rx + 2) * (ry + 2) < (1 << 29))
    ellipseWalk<i64>(rx, ry, stop, row);
  else if (ry == 0 || rx + ry <= ((i64)1 << 26))
    ellipseWalk<i128>(rx, ry, stop, row);
  else
    ellipseRowsFar(rx, ry, stop, up, down, last, row);
}

// Scan conversion shared by both polygon fills. The points, multiplied by
// scale, form a closed chain; for every row Y from yFrom to yTo - 1 the
// crossings are sorted and each pair (first, second) goes to
// fill(m, first, Y, second, c). Crossings are clamped to -1..xLimit, which
// keeps their order and every cell 0..xLimit-1 they cover. Throws
// std::bad_alloc, with the map untouched, when its buffers cannot be had.
void polygonRows(Map &m, const int *px, const int *py, int count, i64 scale,
                 i64 yFrom, i64 yTo, i64 xLimit, int c,
                 void (*fill)(Map &, i64, i64, i64, int));

} // namespace MapShapes

#endif
