// The block passes of Coarse Airbrush and Chalk. Each pass looks
// at 2 x 2 blocks on a grid over the stroke's rectangle; a block whose cells
// are all clear or all set stays as it is, so a pass visits only the tiles
// (Coverage::Tiles) that are neither, and the seams between them. Blocks are
// still taken in the order of the whole grid, row by row, so cells are
// painted and random numbers drawn in the same order as a visit of every
// block would.
#include "paint/RenderModes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "paint/BlockCells.h"
#include "paint/Coverage.h"
#include "raster/Map.h"
#include "raster/Math.h"

using Coverage::Tiles;

namespace {
inline void writeBlock(Map &map, Tiles &tiles, int x, int y, int code,
                       int next) {
  const int cx[4] = {x, x + 1, x, x + 1}, cy[4] = {y, y, y + 1, y + 1};
  for (int i = 0; i < 4; i++) {
    const int bit = 1 << i;
    if (!((code ^ next) & bit))
      continue;
    map.row[cy[i]][cx[i]] = (next & bit) ? 1 : 0;
    if (next & bit)
      tiles.set(cx[i], cy[i]);
    else
      tiles.clear(cx[i], cy[i]);
  }
}

// One layer off the shape: a block with one empty cell keeps the cell
// opposite it, a block with one or two cells loses them all.
inline int peel(int code) {
  switch (code) {
  case 0:
  case 15:
    return code;
  case 7:
    return 1;
  case 11:
    return 2;
  case 13:
    return 4;
  case 14:
    return 8;
  default:
    return 0;
  }
}

// A tile column in the tile rows a and b: wholly clear, wholly set, or
// neither.
enum { MIXED, CLEAR, SET };
int columnState(const Tiles &tiles, int tx, int a, int b) {
  if (tiles.empty(tx, a) && tiles.empty(tx, b))
    return CLEAR;
  if (tiles.full(tx, a) && tiles.full(tx, b))
    return SET;
  return MIXED;
}

// Eight cells, each 0 or 1, as the bits of a byte (cell i as bit i): the
// multiplication moves byte i's bit to bit 56 + i, with no two partial
// products on the same bit.
inline unsigned packCells(uint64_t w) {
  return (unsigned)((w * 0x0102040810204080ull) >> 56);
}

// Which of the cell pairs (x, x + 1) of a 16-cell stretch from left, over
// the given rows, are all clear and which all set, as bit x - left.
void uniformPairs(const Map &map, int y, int rows, int left, unsigned *clear,
                  unsigned *set) {
  uint64_t any[2] = {0, 0}, all[2] = {~0ull, ~0ull};
  for (int r = 0; r < rows; r++)
    for (int h = 0; h < 2; h++) {
      uint64_t w;
      std::memcpy(&w, map.row[y + r] + left + 8 * h, 8);
      any[h] |= w;
      all[h] &= w;
    }
  const unsigned o = packCells(any[0]) | packCells(any[1]) << 8;
  const unsigned a = packCells(all[0]) | packCells(all[1]) << 8;
  *clear = ~(o | o >> 1);
  *set = a & a >> 1;
}

// The block positions x = first, first + 2, ... up to last that tile column
// tx owns in a row whose blocks span tile rows a and b, that is map rows y
// to y + rows - 1: calls uniform(from, to, state) for a stretch of them
// whose cells are all clear or all set, and mixed(x) for each of the
// others.
template <class Uniform, class Mixed>
void columnBlocks(const Map &map, const Tiles &tiles, int tx, int a, int b,
                  int y, int rows, int first, int last, Uniform uniform,
                  Mixed mixed) {
  if (first > last)
    return;
  const int left = tiles.left(tx);
  const int state = columnState(tiles, tx, a, b);
  if (state == MIXED) {
    // A whole tile is sorted at once; a block at its last cell reaches into
    // the next one and is left to mixed.
    if (tiles.right(tx) != left + Tiles::SIZE - 1) {
      for (int x = first; x <= last; x += 2)
        mixed(x);
      return;
    }
    unsigned clear, set;
    uniformPairs(map, y, rows, left, &clear, &set);
    int from = -1;
    for (int x = first; x <= last; x += 2) {
      const int k = x - left;
      if (k < Tiles::SIZE - 1 && (set >> k & 1)) {
        if (from < 0)
          from = x;
        continue;
      }
      if (from >= 0) {
        uniform(from, x - 2, SET);
        from = -1;
      }
      if (k == Tiles::SIZE - 1 || !(clear >> k & 1))
        mixed(x);
    }
    if (from >= 0)
      uniform(from, first + ((last - first) & ~1), SET);
    return;
  }
  // Only a block at the column's last cell reaches into the next column.
  const int end = first + ((last - first) & ~1);
  const bool seam = end == left + Tiles::SIZE - 1 && tx + 1 < tiles.cols &&
                    columnState(tiles, tx + 1, a, b) != state;
  if (!seam)
    uniform(first, end, state);
  else {
    if (first < end)
      uniform(first, end - 2, state);
    mixed(end);
  }
}
} // namespace

namespace RenderModes {
// Coarse Airbrush, and with grain Chalk: peeled from the outside in, the
// outermost layer invisible, building up to the brush transparency about
// n / 2 + 1 layers inside.
void airbrush(const Job &job, bool grain) {
  Map &map = *job.map;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
  const int trans = job.trans;
  const int n = 3 << job.edge;
  const float step = (float)(255 - trans) / (float)(n / 2 + 1);
  float u = 255;
  bool seen = false;
  Tiles tiles(map, x1, y1, x2, y2);
  for (int pass = 0; pass < n; pass++) {
    const int t = (int)u;
    auto peeled = [&](int x, int y) {
      job.paint(x, y,
                grain ? std::clamp(t + (Math::rnd() & 63) - 32, 0, 255) : t);
    };
    const int p = pass % 2;
    for (int y = y1 + p; y < y2; y += 2) {
      const int a = tiles.row(y), b = tiles.row(y + 1);
      auto block = [&](int x) {
        const int code = BlockCells::read(map, x, y);
        if (code)
          seen = true;
        const int keep = peel(code);
        if (keep == code)
          return;
        writeBlock(map, tiles, x, y, code, keep);
        BlockCells::paint(x, y, code & ~keep, peeled);
      };
      Coverage::forEachNearOccupied(tiles, a, b, [&](int tx) {
        columnBlocks(
            map, tiles, tx, a, b, y, 2, tiles.left(tx) + p,
            std::min(tiles.right(tx), x2 - 1),
            [&](int, int, int state) { seen |= state == SET; }, block);
      });
    }
    if (!seen)
      return;
    u -= step;
    if (trans > u) {
      for (int y = y1; y <= y2; y++) {
        const unsigned char *row = map.row[y];
        const uint64_t *occupied = tiles.occupied(tiles.row(y));
        for (int tx = 0; tx < tiles.cols; tx++)
          if (occupied[tx >> 6] >> (tx & 63) & 1)
            for (int x = tiles.left(tx); x <= tiles.right(tx); x++)
              if (row[x])
                job.paint(
                    x, y,
                    grain ? std::clamp(trans + (Math::rnd() & 63) - 32, 0, 255)
                          : trans);
      }
      return;
    }
    if (job.cancelled())
      return;
  }
}
} // namespace RenderModes
