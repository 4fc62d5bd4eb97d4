// The block passes of Coarse Airbrush, Chalk and Watercolor. Each pass looks
// at 2 x 2 blocks on a grid over the stroke's rectangle; a block whose cells
// are all clear or all set stays as it is, so a pass visits only the tiles
// (Coverage::Tiles) that are neither, and the seams between them. Blocks are
// still taken in the order of the whole grid, row by row, so cells are
// painted and random numbers drawn in the same order as a visit of every
// block would.
#include "paint/RenderModes.h"

#include <algorithm>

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

// The block positions x = first, first + 2, ... up to last that tile column
// tx owns in a row whose blocks span tile rows a and b: calls uniform(x) for
// those whose cells lie in one wholly clear or wholly set state, with that
// state, and mixed(x) for the others.
template <class Uniform, class Mixed>
void columnBlocks(const Tiles &tiles, int tx, int a, int b, int first,
                  int last, Uniform uniform, Mixed mixed) {
  if (first > last)
    return;
  const int state = columnState(tiles, tx, a, b);
  if (state == MIXED) {
    for (int x = first; x <= last; x += 2)
      mixed(x);
    return;
  }
  // Only a block at the column's last cell reaches into the next column.
  const int end = first + ((last - first) & ~1);
  const bool seam = end == tiles.left(tx) + Tiles::SIZE - 1 &&
                    tx + 1 < tiles.cols &&
                    columnState(tiles, tx + 1, a, b) != state;
  for (int x = first; x <= (seam ? end - 2 : end); x += 2)
    uniform(x, state);
  if (seam)
    mixed(end);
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
            tiles, tx, a, b, tiles.left(tx) + p, std::min(tiles.right(tx), x2 - 1),
            [&](int, int state) { seen |= state == SET; }, block);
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
                job.paint(x, y,
                          grain ? std::clamp(trans + (Math::rnd() & 63) - 32,
                                             0, 255)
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
  unsigned long long skipped = 0;
  auto draw = [&]() {
    if (skipped) {
      Math::skip(skipped);
      skipped = 0;
    }
    return Math::rnd();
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
      auto reach = [&](int x) {
        const int i = (x - xs) / 2;
        skipped += 2 * (unsigned long long)(i - reached);
        reached = i + 1;
      };
      auto block = [&](int x) {
        reach(x);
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
      // A block in a wholly set area stays set but may still fill at
      // random, which shifts the grid of the rows after it.
      auto uniform = [&](int x, int state) {
        if (state == CLEAR)
          return;
        reach(x);
        seen = true;
        draw();
        if ((draw() & 15) == 0)
          q--;
      };
      const int a = tiles.row(y), b = tiles.row(y + 2);
      Coverage::forEachNearOccupied(tiles, a, b, [&](int tx) {
        const int left = tiles.left(tx);
        columnBlocks(tiles, tx, a, b, left + ((left - xs) & 1),
                     std::min(tiles.right(tx), x2 - 2), uniform, block);
      });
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
  Math::skip(skipped);
}
} // namespace RenderModes
