#include "paint/SweepAA.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "paint/Brush.h"
#include "raster/Map.h"
#include "raster/MapShapesCore.h"

using MapShapes::i64;

// The anti-aliased line of every brush point is the line through the
// brush's centre moved by a whole number of pixels, so each of them leaves
// the centre line's deposits moved by that offset. What the sweep adds to a
// cell is thus the sum of the centre line's deposits over the brush shape
// placed at that cell: the deposits are worked out once, and summed along
// each row of the brush with a difference array. Deposits only add and the
// cells saturate, so one saturating addition of the sum leaves what the
// deposits one by one would.
namespace SweepAA {
bool line(Map &map, const Brush &brush, int x1, int y1, int x2, int y2) {
  if (brush.solid_count < 1)
    return true;
  // The brush as runs of cells, one or more per row: (dy, left, right).
  struct Run {
    int dy, l, r;
  };
  std::vector<Run> runs;
  // The brush's extent, with the centre, whose own line is walked below.
  int sx1 = 0, sx2 = 0, sy1 = 0, sy2 = 0;
  for (int i = 0; i < brush.solid_count; i++) {
    const int x = brush.solidx[i], y = brush.solidy[i];
    if (!runs.empty() && runs.back().dy == y && runs.back().r + 1 == x)
      runs.back().r = x;
    else
      runs.push_back({y, x, x});
    sx1 = std::min(sx1, x);
    sx2 = std::max(sx2, x);
    sy1 = std::min(sy1, y);
    sy2 = std::max(sy2, y);
  }
  // A sub-sample is dropped unless its cell and the cells right of and
  // below it are on the map; only a sweep that drops none is summed here.
  const i64 left = (i64)std::min(x1, x2) + sx1,
            right = (i64)std::max(x1, x2) + sx2;
  const i64 top = (i64)std::min(y1, y2) + sy1,
            bottom = (i64)std::max(y1, y2) + sy2;
  if (left < 0 || top < 0 || right > map.w - 2 || bottom > map.h - 2)
    return false;

  // The centre line's deposits per cell, rows ey0 to ey0 + rows - 1, each a
  // run of cells from its own first column.
  const int ey0 = std::min(y1, y2);
  const int rows = std::abs(y2 - y1) + 2;
  std::vector<int> first(rows, INT_MAX), last(rows, INT_MIN);
  auto walk = [&](auto plot) {
    MapShapes::bresenham(4 * (i64)x1, 4 * (i64)y1, 4 * (i64)x2, 4 * (i64)y2,
                         false, 4 * (i64)map.w - 4, 4 * (i64)map.h - 4, plot);
  };
  walk([&](i64 X, i64 Y) {
    const int x = (int)(X >> 2), r = (int)(Y >> 2) - ey0;
    for (int i = r; i <= r + 1; i++) {
      first[i] = std::min(first[i], x);
      last[i] = std::max(last[i], x + 1);
    }
  });
  std::vector<size_t> offset(rows + 1, 0);
  for (int i = 0; i < rows; i++)
    offset[i + 1] =
        offset[i] + (first[i] <= last[i] ? last[i] - first[i] + 1 : 0);
  if (!offset[rows])
    return true;
  std::vector<int> e(offset[rows], 0);
  const int k = map.thick ? 4 : 1;
  walk([&](i64 X, i64 Y) {
    const int x = (int)(X >> 2), u = (int)(X & 3);
    const int r = (int)(Y >> 2) - ey0, v = (int)(Y & 3);
    int *top_row = &e[offset[r]] - first[r];
    int *bottom_row = &e[offset[r + 1]] - first[r + 1];
    top_row[x] += k * (4 - u) * (4 - v);
    top_row[x + 1] += k * u * (4 - v);
    bottom_row[x] += k * (4 - u) * v;
    bottom_row[x + 1] += k * u * v;
  });

  std::vector<int> sum;
  for (int y = ey0 + sy1; y <= ey0 + rows - 1 + sy2; y++) {
    int lo = INT_MAX, hi = INT_MIN;
    for (const Run &run : runs) {
      const int r = y - run.dy - ey0;
      if (r < 0 || r >= rows || first[r] > last[r])
        continue;
      lo = std::min(lo, first[r] + run.l);
      hi = std::max(hi, last[r] + run.r);
    }
    if (lo > hi)
      continue;
    sum.assign(hi - lo + 2, 0);
    for (const Run &run : runs) {
      const int r = y - run.dy - ey0;
      if (r < 0 || r >= rows || first[r] > last[r])
        continue;
      const int *d = &e[offset[r]];
      for (int x = first[r]; x <= last[r]; x++, d++) {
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
  return true;
}
} // namespace SweepAA
