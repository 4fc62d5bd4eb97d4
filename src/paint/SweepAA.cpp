#include "paint/SweepAA.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "paint/Brush.h"
#include "paint/Coverage.h"
#include "raster/Map.h"
#include "raster/MapShapesCore.h"

using MapShapes::i64;

// The anti-aliased shape of every brush point is the shape through the
// brush's centre moved by a whole number of pixels, so each of them leaves
// the centre shape's deposits moved by that offset. What the sweep adds to
// a cell is thus the sum of the centre shape's deposits over the brush
// placed at that cell: the deposits are worked out once, and summed along
// each row of the brush with a difference array. Deposits only add and the
// cells saturate, so one saturating addition of the sum leaves what the
// deposits one by one would.
namespace {
// The brush as runs of cells, one or more per row: (dy, left, right), and
// its extent with the centre.
struct Runs {
  struct Run {
    int dy, l, r;
  };
  std::vector<Run> runs;
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;

  explicit Runs(const Brush &brush) {
    for (int i = 0; i < brush.solid_count; i++) {
      const int x = brush.solidx[i], y = brush.solidy[i];
      if (!runs.empty() && runs.back().dy == y && runs.back().r + 1 == x)
        runs.back().r = x;
      else
        runs.push_back({y, x, x});
      x1 = std::min(x1, x);
      x2 = std::max(x2, x);
      y1 = std::min(y1, y);
      y2 = std::max(y2, y);
    }
  }

  // A sub-sample is dropped unless its cell and the cells right of and
  // below it are on the map; only a sweep that drops none is summed here,
  // for a centre shape whose sub-samples lie on the cells left..right,
  // top..bottom.
  bool fit(const Map &map, i64 left, i64 top, i64 right, i64 bottom) const {
    return left + x1 >= 0 && top + y1 >= 0 && right + x2 <= map.w - 2 &&
           bottom + y2 <= map.h - 2;
  }
};

// The centre shape's deposits per cell: rows y0 to y0 + rows - 1, each a
// run of cells from first[r] to last[r] at offset[r] in e.
struct Pattern {
  int y0, rows;
  std::vector<int> first, last;
  std::vector<size_t> offset;
  std::vector<int> e;

  Pattern(int top, int count)
      : y0(top), rows(count), first(count, INT_MAX), last(count, INT_MIN),
        offset(count + 1, 0) {}

  void extend(int r, int a, int b) {
    first[r] = std::min(first[r], a);
    last[r] = std::max(last[r], b);
  }
  // Once every row's extent is known.
  void allocate() {
    for (int i = 0; i < rows; i++)
      offset[i + 1] =
          offset[i] + (first[i] <= last[i] ? last[i] - first[i] + 1 : 0);
    e.assign(offset[rows], 0);
  }
  int *row(int r) { return &e[offset[r]] - first[r]; }
};

// Adds the pattern summed over the brush to the map, saturating. The row
// buffer is had at its largest before the first cell is written.
void stamp(Map &map, const Runs &brush, const Pattern &p) {
  int first = INT_MAX, last = INT_MIN;
  for (int r = 0; r < p.rows; r++)
    if (p.first[r] <= p.last[r]) {
      first = std::min(first, p.first[r]);
      last = std::max(last, p.last[r]);
    }
  if (first > last)
    return;
  std::vector<int> sum;
  sum.reserve((size_t)(last - first) + (size_t)(brush.x2 - brush.x1) + 2);
  for (int y = p.y0 + brush.y1; y <= p.y0 + p.rows - 1 + brush.y2; y++) {
    int lo = INT_MAX, hi = INT_MIN;
    for (const Runs::Run &run : brush.runs) {
      const int r = y - run.dy - p.y0;
      if (r < 0 || r >= p.rows || p.first[r] > p.last[r])
        continue;
      lo = std::min(lo, p.first[r] + run.l);
      hi = std::max(hi, p.last[r] + run.r);
    }
    if (lo > hi)
      continue;
    sum.assign(hi - lo + 2, 0);
    for (const Runs::Run &run : brush.runs) {
      const int r = y - run.dy - p.y0;
      if (r < 0 || r >= p.rows || p.first[r] > p.last[r])
        continue;
      const int *d = &p.e[p.offset[r]];
      for (int x = p.first[r]; x <= p.last[r]; x++, d++) {
        sum[x + run.l - lo] += *d;
        sum[x + run.r + 1 - lo] -= *d;
      }
    }
    unsigned char *cells = map.row[y];
    int acc = 0;
    for (int x = lo; x <= hi; x++) {
      acc += sum[x - lo];
      if (acc) {
        const int s = cells[x] + acc;
        cells[x] = (unsigned char)(s > 255 ? 255 : s);
      }
    }
  }
}
} // namespace

namespace {
bool sweepLine(Map &map, const Brush &brush, int x1, int y1, int x2, int y2) {
  const Runs runs(brush);
  if (!runs.fit(map, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                std::max(y1, y2)))
    return false;
  Pattern p(std::min(y1, y2), std::abs(y2 - y1) + 2);
  auto walk = [&](auto plot) {
    MapShapes::bresenham(4 * (i64)x1, 4 * (i64)y1, 4 * (i64)x2, 4 * (i64)y2,
                         false, 4 * (i64)map.w - 4, 4 * (i64)map.h - 4, plot);
  };
  walk([&](i64 X, i64 Y) {
    const int x = (int)(X >> 2), r = (int)(Y >> 2) - p.y0;
    p.extend(r, x, x + 1);
    p.extend(r + 1, x, x + 1);
  });
  p.allocate();
  const int k = map.thick ? 4 : 1;
  walk([&](i64 X, i64 Y) {
    const int x = (int)(X >> 2), u = (int)(X & 3);
    const int r = (int)(Y >> 2) - p.y0, v = (int)(Y & 3);
    int *top = p.row(r), *bottom = p.row(r + 1);
    top[x] += k * (4 - u) * (4 - v);
    top[x + 1] += k * u * (4 - v);
    bottom[x] += k * (4 - u) * v;
    bottom[x + 1] += k * u * v;
  });
  if (!brush.solid_count)
    return true;
  stamp(map, runs, p);
  return true;
}

// The centre ellipse is drawn by Map::ovalAA itself into a map of its own,
// where no deposit is dropped: its cells are the exact sums unless one has
// saturated, and then the caller draws the ellipses one by one.
bool sweepOval(Map &map, const Brush &brush, int x1, int y1, int x2, int y2) {
  const Runs runs(brush);
  const int left = std::min(x1, x2), top = std::min(y1, y2);
  const int right = std::max(x1, x2), bottom = std::max(y1, y2);
  if (!runs.fit(map, left, top, right, bottom))
    return false;
  // The ellipse at (1, 1), with room for the deposits right of and below
  // its last cells.
  std::unique_ptr<Map> room(new Map(right - left + 4, bottom - top + 4));
  Map &scratch = *room;
  scratch.clear(0);
  scratch.thick = map.thick;
  scratch.ovalAA(x1 - left + 1, y1 - top + 1, x2 - left + 1, y2 - top + 1, 255);
  Pattern p(top - 1, scratch.h);
  for (int r = 0; r < scratch.h; r++) {
    const unsigned char *cells = scratch.row[r];
    const int a = Coverage::nextCovered(cells, 0, scratch.w - 1);
    if (a < scratch.w)
      p.extend(r, a + left - 1,
               Coverage::lastCovered(cells, 0, scratch.w - 1) + left - 1);
  }
  p.allocate();
  for (int r = 0; r < scratch.h; r++) {
    if (p.first[r] > p.last[r])
      continue;
    int *out = p.row(r);
    for (int x = p.first[r]; x <= p.last[r]; x++) {
      const int v = scratch.row[r][x - left + 1];
      if (v == 255)
        return false;
      out[x] = v;
    }
  }
  if (brush.solid_count)
    stamp(map, runs, p);
  return true;
}
} // namespace

// A long line's or a large ellipse's buffers may not fit in memory; the
// shapes drawn one by one need none. Every buffer is had before the map is
// written.
namespace SweepAA {
bool line(Map &map, const Brush &brush, int x1, int y1, int x2, int y2) {
  try {
    return sweepLine(map, brush, x1, y1, x2, y2);
  } catch (const std::bad_alloc &) {
    return false;
  }
}

bool oval(Map &map, const Brush &brush, int x1, int y1, int x2, int y2) {
  try {
    return sweepOval(map, brush, x1, y1, x2, y2);
  } catch (const std::bad_alloc &) {
    return false;
  }
}
} // namespace SweepAA
