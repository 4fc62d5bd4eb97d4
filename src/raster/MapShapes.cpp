#include "raster/Map.h"

#include "raster/MapShapesCore.h"

#include <algorithm>
#include <cstring>
#include <vector>

using MapShapes::i64;

namespace {

// A cell that may lie anywhere, written only if it is inside the map.
inline void put(Map &m, i64 x, i64 y, int c) {
  if (x >= 0 && x < m.w && y >= 0 && y < m.h)
    m.row[y][x] = (unsigned char)c;
}

// The plain ellipse, outline or filled, over the rectangle with corners
// (x1, y1) and (x2, y2). Odd extents have two centre columns or rows: the
// right and lower halves are drawn shifted by one so that the figure spans
// exactly left..right and top..bottom.
void plainEllipse(Map &m, int x1, int y1, int x2, int y2, int c, bool fill) {
  const i64 left = std::min(x1, x2), right = std::max(x1, x2);
  const i64 top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right < 0 || left >= m.w || bottom < 0 || top >= m.h)
    return;
  const i64 W = right - left, H = bottom - top;
  const i64 oddW = W & 1, oddH = H & 1;
  if (W <= 1 && H <= 1) {
    put(m, left, top, c);
    put(m, left + oddW, top, c);
    put(m, left, top + oddH, c);
    put(m, left + oddW, top + oddH, c);
    return;
  }
  if (H == 0) {
    MapShapes::span(m, left, top, right, c);
    return;
  }
  const i64 rx = W / 2, ry = H / 2;
  const i64 cx = left + rx, cy = top + ry;
  const i64 xr = cx + oddW, yb = cy + oddH;
  put(m, cx, top, c);
  put(m, xr, top, c);
  put(m, cx, bottom, c);
  put(m, xr, bottom, c);
  i64 lastX = 0;
  // A row's points form one run; storing a run equals storing its points,
  // and for the fill the widest span of a row covers all the others.
  MapShapes::ellipseSteps(rx, ry, 0, cy, yb, m.h - 1, [&](i64 y, i64 a, i64 b) {
    if (fill) {
      MapShapes::span(m, cx - b, yb + y, xr + b, c);
      MapShapes::span(m, cx - b, cy - y, xr + b, c);
    } else {
      MapShapes::span(m, xr + a, yb + y, xr + b, c);
      MapShapes::span(m, cx - b, yb + y, cx - a, c);
      MapShapes::span(m, cx - b, cy - y, cx - a, c);
      MapShapes::span(m, xr + a, cy - y, xr + b, c);
    }
    lastX = b;
  });
  MapShapes::span(m, left, cy, cx - lastX, c);
  MapShapes::span(m, xr + lastX, cy, right, c);
  if (oddH) {
    MapShapes::span(m, left, cy + 1, cx - lastX, c);
    MapShapes::span(m, xr + lastX, cy + 1, right, c);
  }
}

} // namespace

namespace MapShapes {

void span(Map &m, i64 x1, i64 y, i64 x2, int c) {
  if (y < 0 || y >= m.h)
    return;
  if (x1 < 0)
    x1 = 0;
  if (x2 > m.w - 1)
    x2 = m.w - 1;
  if (x1 > x2)
    return;
  std::memset(m.row[y] + x1, c & 0xff, (size_t)(x2 - x1 + 1));
}

void polygonRows(Map &m, const int *px, const int *py, int count, i64 scale,
                 i64 yFrom, i64 yTo, i64 xLimit, int c,
                 void (*fill)(Map &, i64, i64, i64, int)) {
  if (count <= 0 || yFrom >= yTo)
    return;
  // Edge from point j (the one before) to point i crosses row Y when Y lies
  // in lo < Y <= hi of its two ends, so a vertex on the row counts once and
  // a horizontal edge never. The edges are visited in order of lo and only
  // while a row can cross them; each crossing is computed just as a test of
  // every edge on every row would compute it.
  struct Edge {
    i64 lo, hi, xi, yi, dx, dy;
  };
  // Every buffer is had before the first cell is written, so that running
  // out of memory leaves the map as it was.
  std::vector<Edge> edges;
  edges.reserve(count);
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const i64 yi = py[i] * scale, yj = py[j] * scale;
    if (yi == yj)
      continue;
    const i64 xi = px[i] * scale, xj = px[j] * scale;
    edges.push_back(
        {std::min(yi, yj), std::max(yi, yj), xi, yi, xj - xi, yj - yi});
  }
  std::sort(edges.begin(), edges.end(),
            [](const Edge &a, const Edge &b) { return a.lo < b.lo; });
  // A row crosses at most one edge per point. The buffer holds 65,536
  // crossings, enough for any stroke; a longer chain gets a larger one
  // instead of overrunning it.
  std::vector<i64> xs(std::max(count, 65536));
  std::vector<const Edge *> active;
  active.reserve(edges.size());
  size_t next = 0;
  for (i64 Y = yFrom; Y < yTo; Y++) {
    while (next < edges.size() && edges[next].lo < Y)
      active.push_back(&edges[next++]);
    size_t n = 0, keep = 0;
    for (const Edge *e : active) {
      if (e->hi < Y)
        continue;
      active[keep++] = e;
      const long double t = (long double)(Y - e->yi) / (long double)e->dy;
      // The conversion truncates toward zero; |x| stays below 2^36.
      i64 x = (i64)((long double)e->xi + t * (long double)e->dx);
      if (x < -1)
        x = -1;
      if (x > xLimit)
        x = xLimit;
      xs[n++] = x;
    }
    active.resize(keep);
    if (active.empty() && next == edges.size())
      break;
    std::sort(xs.begin(), xs.begin() + n);
    for (size_t i = 0; i + 1 < n; i += 2)
      fill(m, xs[i], Y, xs[i + 1], c);
  }
}

} // namespace MapShapes

void Map::line(int x1, int y1, int x2, int y2, int c) {
  MapShapes::bresenham(x1, y1, x2, y2, true, w, h,
                       [&](i64 x, i64 y) { row[y][x] = (unsigned char)c; });
}

void Map::rect(int x1, int y1, int x2, int y2, int c) {
  if (x1 > x2)
    std::swap(x1, x2);
  if (y1 > y2)
    std::swap(y1, y2);
  hline(x1, y1, x2, c);
  const i64 from = std::max<i64>((i64)y1 + 1, 0);
  const i64 to = std::min<i64>((i64)y2 - 1, h - 1);
  for (i64 y = from; y <= to; y++) {
    put(*this, x1, y, c);
    put(*this, x2, y, c);
  }
  hline(x1, y2, x2, c);
}

void Map::rectfill(int x1, int y1, int x2, int y2, int c) {
  if (x1 > x2)
    std::swap(x1, x2);
  const int from = std::max(std::min(y1, y2), 0);
  const int to = std::min(std::max(y1, y2), h - 1);
  for (int y = from; y <= to; y++)
    hline(x1, y, x2, c);
}

void Map::oval(int x1, int y1, int x2, int y2, int c) {
  plainEllipse(*this, x1, y1, x2, y2, c, false);
}

void Map::ovalfill(int x1, int y1, int x2, int y2, int c) {
  plainEllipse(*this, x1, y1, x2, y2, c, true);
}

void Map::hline(int x1, int y, int x2, int c) {
  MapShapes::span(*this, x1, y, x2, c);
}

// Callers keep x inside the map; a column outside is skipped all the same.
void Map::vline(int y1, int x, int y2, int c) {
  if (x < 0 || x >= w)
    return;
  if (y1 < 0)
    y1 = 0;
  if (y2 > h - 1)
    y2 = h - 1;
  for (int y = y1; y <= y2; y++)
    row[y][x] = (unsigned char)c;
}

void Map::polyfill(int *polycachex, int *polycachey, int polycount, int y1,
                   int y2, int c) {
  MapShapes::polygonRows(*this, polycachex, polycachey, polycount, 1,
                         std::max(y1, 0), std::min(y2, h), w, c,
                         MapShapes::span);
}
