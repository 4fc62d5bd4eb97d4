#include "paint/Brush.h"

#include "raster/Map.h"

const int brush_sizes[16] = {1,  2,  3,  4,  8,  12, 16, 24,
                             32, 40, 48, 56, 64, 72, 80, 88};

Brush::Brush() {
  solidx = new int[CAPACITY];
  solidy = new int[CAPACITY];
  hollowx = new int[CAPACITY];
  hollowy = new int[CAPACITY];
  solid_count = hollow_count = 0;
  size = 1;
  edge = 0;
  color = (int)0xff0000ff;
  trans = 0;
  blend = 0;
  aa = 0;
  alpha_mask = 0;
  make(CIRCLE, 1);
}

Brush::~Brush() {
  delete[] solidx;
  delete[] solidy;
  delete[] hollowx;
  delete[] hollowy;
}

namespace {
// Appends every covered cell of the 96 x 96 map, row by row, as offsets from
// cell (48, 48).
int scan(const Map &map, int *xs, int *ys) {
  int count = 0;
  for (int y = 0; y < 96; y++)
    for (int x = 0; x < 96; x++)
      if (map.row[y][x]) {
        xs[count] = x - 48;
        ys[count] = y - 48;
        count++;
      }
  return count;
}
} // namespace

void Brush::make(int shape, int s) {
  size = s;
  solid_count = hollow_count = 0;
  Map map(96, 96);
  map.clear(0);
  // lo..hi spans exactly size cells around cell 48.
  const int lo = 48 - size / 2;
  const int hi = size / 2 + (size & 1) + 47;
  switch (shape) {
  case CIRCLE:
    map.ovalfill(lo, lo, hi, hi, 255);
    break;
  case SQUARE:
    map.rectfill(lo, lo, hi, hi, 255);
    break;
  case HLINE:
    map.hline(lo, 48, hi, 255);
    break;
  case VLINE:
    map.vline(lo, 48, hi, 255);
    break;
  }
  solid_count = scan(map, solidx, solidy);
  // Large round and square brushes sweep only a two-pixel ring; the full
  // brush is stamped at a path's ends.
  if (size > 8 && (shape == CIRCLE || shape == SQUARE)) {
    const int inner = 50 - size / 2;
    if (shape == CIRCLE)
      map.ovalfill(inner, inner, hi - 2, hi - 2, 0);
    else
      map.rectfill(inner, inner, hi - 2, hi - 2, 0);
  }
  hollow_count = scan(map, hollowx, hollowy);
}
