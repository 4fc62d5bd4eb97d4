// The block passes of Coarse Airbrush, Chalk and Watercolor. Each pass looks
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

#include "paint/Coverage.h"
#include "raster/Map.h"
#include "raster/Math.h"

using Coverage::Tiles;

namespace {
// Cells of a 2 x 2 block as bits: a = 1 (top left), b = 2, c = 4, d = 8. The
// tiles have reduced every cell to 0 or 1.
inline int readBlock(const Map &map, int x, int y) {
  const unsigned char *top = map.row[y], *bottom = map.row[y + 1];
  return top[x] | top[x + 1] << 1 | bottom[x] << 2 | bottom[x + 1] << 3;
}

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

// Paints the cells of a block named by changed, in the order a, b, c, d.
template <typename Paint>
inline void paintBlock(int x, int y, int changed, Paint &paintCell) {
  if (changed & 1)
    paintCell(x, y);
  if (changed & 2)
    paintCell(x + 1, y);
  if (changed & 4)
    paintCell(x, y + 1);
  if (changed & 8)
    paintCell(x + 1, y + 1);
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

// Growth: a single cell spreads to its two neighbours in the block, two or
// three cells fill it.
inline int grow(int code) {
  switch (code) {
  case 0:
  case 15:
    return code;
  case 1:
    return 7;
  case 2:
    return 11;
  case 4:
    return 13;
  case 8:
    return 14;
  default:
    return 15;
  }
}

// The draws of count block positions in a wholly set area from generator
// state s: two numbers each, of which the second fills the block at random
// when its low four bits are zero. Returns the state after them and, in
// fills, how many did. Long runs are split among eight lanes that step side
// by side; each lane is started with a jump of a power of two, which is one
// table look-up.
int drawSetRun(int s, int count, int *fills) {
  typedef int v4 __attribute__((vector_size(16)));
  typedef unsigned u4 __attribute__((vector_size(16)));
  auto step = [](v4 v) {
    u4 u = (u4)v;
    u ^= u << 17;
    v = (v4)u;
    v ^= v >> 13;
    u = (u4)v;
    u ^= u << 5;
    return (v4)u;
  };
  const int lanes = 8;
  int n = 0;
  while (count >= 4 * lanes) {
    int chunk = 4;
    while (chunk * 2 * lanes <= count)
      chunk *= 2;
    int start[lanes];
    start[0] = s;
    for (int l = 1; l < lanes; l++)
      start[l] = Math::jump(start[l - 1], 2 * (unsigned long long)chunk);
    v4 lo = {start[0], start[1], start[2], start[3]};
    v4 hi = {start[4], start[5], start[6], start[7]};
    v4 count_lo = {0, 0, 0, 0}, count_hi = {0, 0, 0, 0};
    for (int i = 0; i < chunk; i++) {
      lo = step(step(lo));
      hi = step(step(hi));
      // A true comparison is -1 in every bit.
      count_lo -= (lo & 15) == 0;
      count_hi -= (hi & 15) == 0;
    }
    for (int l = 0; l < 4; l++)
      n += count_lo[l] + count_hi[l];
    s = hi[3];
    count -= lanes * chunk;
  }
  for (; count; count--) {
    s = Math::next(Math::next(s));
    n += (s & 15) == 0;
  }
  *fills = n;
  return s;
}

// Two cells side by side, each 0 or 1, as one number: 0x0101 when both are
// set.
inline unsigned pair(const unsigned char *p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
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
        const int code = readBlock(map, x, y);
        if (code)
          seen = true;
        const int keep = peel(code);
        if (keep == code)
          return;
        writeBlock(map, tiles, x, y, code, keep);
        paintBlock(x, y, code & ~keep, peeled);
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

// Watercolor: the shape painted solid, then grown outward in ragged rings,
// each fainter than the last. Only cells that become set are painted. Every
// block position draws two numbers, whether or not it can change: those of
// positions passed over are skipped in one step before the next draw.
void watercolor(const Job &job) {
  Map &map = *job.map;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
  for (int y = y1; y <= y2; y++) {
    const unsigned char *p = map.row[y];
    for (int x = Coverage::nextCovered(p, x1, x2); x <= x2;
         x = Coverage::nextCovered(p, x + 1, x2))
      job.paint(x, y, job.trans);
  }

  Tiles tiles(map, x1, y1, x2, y2);
  // The generator is stepped here and put back at the end.
  int rs = Math::state();
  unsigned long long skipped = 0;
  auto draw = [&]() {
    if (skipped) {
      rs = Math::jump(rs, skipped);
      skipped = 0;
    }
    rs = Math::next(rs);
    return rs;
  };

  const int n = 3 << job.edge;
  const float step = (float)(255 - job.trans) / (float)(n / 2 + 1);
  float u = (float)job.trans;
  int q = 0;
  bool seen = false;
  for (int pass = 0; pass < n; pass++) {
    q++;
    const int t = (int)u;
    auto grown = [&](int x, int y) { job.paint(x, y, t); };
    for (int y = y1 + (q & 1); y < y2 - 1; y += 2) {
      // The grid's column offset is taken at the start of each row; the
      // block may sit one row lower, so its cells span rows y to y + 2.
      const int xs = x1 + (q & 1);
      const int positions = xs < x2 - 1 ? (x2 - 2 - xs) / 2 + 1 : 0;
      int reached = 0;
      auto reach = [&](int i) {
        skipped += 2 * (unsigned long long)(i - reached);
        reached = i + 1;
      };
      // Positions in a wholly set area stay set but may still fill at
      // random, which shifts the grid of the rows after them: a run of them
      // is drawn for when the next block of the row needs the generator.
      int run_first = 0, run_count = 0;
      auto endRun = [&]() {
        if (!run_count)
          return;
        if (skipped) {
          rs = Math::jump(rs, skipped);
          skipped = 0;
        }
        int fills;
        rs = drawSetRun(rs, run_count, &fills);
        q -= fills;
        seen = true;
        run_count = 0;
      };
      auto uniform = [&](int from, int to, int state) {
        if (state == CLEAR)
          return;
        const int i = (from - xs) / 2, count = (to - from) / 2 + 1;
        if (run_count && i == run_first + run_count) {
          run_count += count;
          reached = i + count;
          return;
        }
        endRun();
        reach(i);
        reached = i + count;
        run_first = i;
        run_count = count;
      };
      // The block, at row y or y + 1, lies in rows y to y + 2; when those
      // six cells agree it cannot change.
      auto block = [&](int x) {
        const unsigned c0 = pair(map.row[y] + x), c1 = pair(map.row[y + 1] + x),
                       c2 = pair(map.row[y + 2] + x);
        if (!(c0 | c1 | c2))
          return;
        if ((c0 & c1 & c2) == 0x0101) {
          uniform(x, x, SET);
          return;
        }
        endRun();
        reach((x - xs) / 2);
        const int top = (draw() & 3) == 0 ? y + 1 : y;
        const int code = readBlock(map, x, top);
        if (code)
          seen = true;
        int next = grow(code);
        if ((draw() & 15) == 0 && (next & 1)) {
          next = 15;
          q--;
        }
        writeBlock(map, tiles, x, top, code, next);
        paintBlock(x, top, next & ~code, grown);
      };
      const int a = tiles.row(y), b = tiles.row(y + 2);
      Coverage::forEachNearOccupied(tiles, a, b, [&](int tx) {
        const int left = tiles.left(tx);
        columnBlocks(map, tiles, tx, a, b, y, 3, left + ((left - xs) & 1),
                     std::min(tiles.right(tx), x2 - 2), uniform, block);
      });
      endRun();
      skipped += 2 * (unsigned long long)(positions - reached);
    }
    if (!seen)
      break;
    u += step;
    if (u > 255)
      break;
    if (job.cancelled())
      break;
  }
  Math::restore(Math::jump(rs, skipped));
}
} // namespace RenderModes
