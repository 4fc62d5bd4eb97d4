/*
 * Reduces a rectangle's cells to their lowest bit while counting the set ones per tile, then
 * derives each tile's occupied and full bits from the finished counts.
 */
#include "paint/Coverage.h"

#include "raster/Map.h"

namespace Coverage {
Tiles::Tiles(Map &map, int ax1, int ay1, int ax2, int ay2)
    : x1(ax1), y1(ay1), x2(ax2), y2(ay2) {
  cols = ((x2 - x1) >> SHIFT) + 1;
  rows = ((y2 - y1) >> SHIFT) + 1;
  words = (cols + 63) / 64;
  count.assign((size_t)cols * rows, 0);
  occupied_bits.assign((size_t)rows * words, 0);
  full_bits.assign((size_t)rows * words, 0);
  const uint64_t low = 0x0101010101010101ull;
  for (int y = y1; y <= y2; y++) {
    unsigned char *p = map.row[y];
    uint16_t *counts = &count[(size_t)row(y) * cols];
    for (int x = nextCovered(p, x1, x2); x <= x2;) {
      // Eight cells at a time up to the end of the run of non-empty words.
      const int tx = col(x), end = right(tx);
      int n = 0;
      // x can enter a tile midway: in a tile of cells 0..15 entered at 5, one word takes 5..12 and
      // the loop below takes 13..15.
      for (; x + 7 <= end; x += 8) {
        uint64_t w;
        std::memcpy(&w, p + x, 8);
        if (w & ~low) {
          w &= low;
          std::memcpy(p + x, &w, 8);
        }
        // Each byte is now 0 or 1, so the bits set in the word number its set cells.
        n += __builtin_popcountll(w);
      }
      for (; x <= end; x++) {
        p[x] &= 1;
        n += p[x];
      }
      counts[tx] = (uint16_t)(counts[tx] + n);
      if (x <= x2)
        x = nextCovered(p, x, x2);
    }
  }
  for (int ty = 0; ty < rows; ty++)
    for (int tx = 0; tx < cols; tx++) {
      const int n = count[index(tx, ty)];
      mark(occupied_bits, tx, ty, n > 0);
      mark(full_bits, tx, ty, n == capacity(tx, ty));
    }
}
} // namespace Coverage
