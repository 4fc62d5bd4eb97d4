#ifndef PELMORA_BLOCK_CELLS_H
#define PELMORA_BLOCK_CELLS_H

#include "raster/Map.h"

// The 2 x 2 blocks of the soft-edge passes. Cells of a block as bits: a = 1
// (top left), b = 2, c = 4, d = 8; every cell has been reduced to 0 or 1.
namespace BlockCells {
inline int read(const Map &map, int x, int y) {
  const unsigned char *top = map.row[y], *bottom = map.row[y + 1];
  return top[x] | top[x + 1] << 1 | bottom[x] << 2 | bottom[x + 1] << 3;
}

// Calls paintCell for the cells of a block named by changed, in the order
// a, b, c, d.
template <typename Paint>
inline void paint(int x, int y, int changed, Paint &paintCell) {
  if (changed & 1)
    paintCell(x, y);
  if (changed & 2)
    paintCell(x + 1, y);
  if (changed & 4)
    paintCell(x, y + 1);
  if (changed & 8)
    paintCell(x + 1, y + 1);
}
} // namespace BlockCells

#endif
