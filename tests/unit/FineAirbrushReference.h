#ifndef PELMORA_TESTS_FINE_AIRBRUSH_REFERENCE_H
#define PELMORA_TESTS_FINE_AIRBRUSH_REFERENCE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "raster/Map.h"

// Fine Airbrush the slow way, as the rule is stated: collect the edge cells
// into lists that wrap at 1,048,576 entries (a list filled exactly to its
// end is whole), then search the list for every covered cell. Returns t for
// every cell of the rectangle, row-major, or -1 where nothing is painted.
inline std::vector<int> fineAirbrushReference(const Map &map, int x1, int y1,
                                              int x2, int y2, int trans,
                                              int edge) {
  const int capacity = 1048576;
  std::vector<int> ex(capacity), ey(capacity);
  int count = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) {
      if (!map.row[y][x] || x < 1 || y < 1 || x > map.w - 2 || y > map.h - 2)
        continue;
      if (!map.row[y - 1][x] || !map.row[y][x - 1] || !map.row[y][x + 1] ||
          !map.row[y + 1][x]) {
        if (count == capacity)
          count = 0;
        ex[count] = x;
        ey[count] = y;
        count++;
      }
    }
  const int width = x2 - x1 + 1;
  std::vector<int> t((size_t)width * (y2 - y1 + 1), -1);
  if (count < 2)
    return t;
  const int f = std::max(1, (255 - trans) / ((3 << edge) / 2 + 1));
  for (int y = y1; y < y2; y++)
    for (int x = x1; x <= x2; x++) {
      if (!map.row[y][x])
        continue;
      int best = INT_MAX;
      for (int i = 0; i < count; i++) {
        const int dx = x - ex[i], dy = y - ey[i];
        best = std::min(best, dx * dx + dy * dy);
      }
      const float d = std::sqrt((float)best);
      t[(size_t)(y - y1) * width + x - x1] =
          std::max((int)(255 - d * f), trans);
    }
  return t;
}

#endif
