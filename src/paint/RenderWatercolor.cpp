// Watercolor: the shape painted solid, then grown outward in ragged rings,
// each fainter than the last. A pass visits 2 x 2 block positions row by
// row, and every position draws two numbers from the shared generator
// whether or not it can change, so the sequence of draws is fixed by the
// rectangle: what a position draws is known from its place in the pass.
// Only the blocks on the shape's edge are worked one by one; the wholly set
// ones matter only by how many of them fill at random (which shifts the
// grid of the rows below), and those draws are made sixteen lanes at a time.
#include "paint/RenderModes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "paint/BlockCells.h"
#include "paint/Coverage.h"
#include "raster/Map.h"
#include "raster/Math.h"

namespace {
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

// The set cells of the rectangle as bits, a row of words per map row, with
// the first and last set cell of each row. Cells only ever become set.
class Cells {
public:
  // Reduces the rectangle's cells to their lowest bit in place, as the
  // blocks read them, and takes them.
  Cells(Map &map, int x1, int y1, int x2, int y2)
      : width(x2 - x1 + 1), words((width + 63) / 64 + 2),
        bits((size_t)words * (y2 - y1 + 1), 0), lo(y2 - y1 + 1, width),
        hi(y2 - y1 + 1, -1) {
    for (int y = y1; y <= y2; y++) {
      unsigned char *p = map.row[y];
      Coverage::forEachRun(p, x1, x2, [&](int a, int b) {
        for (int x = a; x <= b; x++)
          if ((p[x] &= 1))
            set(x - x1, y - y1);
      });
    }
  }

  void set(int c, int r) {
    bits[(size_t)r * words + (c >> 6)] |= 1ull << (c & 63);
    lo[r] = std::min(lo[r], c);
    hi[r] = std::max(hi[r], c);
  }
  int first(int r) const { return lo[r]; }
  int last(int r) const { return hi[r]; }
  // The 64 cells of row r from cell c on (c >= 0) as the bits of a word,
  // cell c lowest; beyond the rectangle they read as clear.
  uint64_t chunk(int r, int c) const {
    const uint64_t *w = &bits[(size_t)r * words + (c >> 6)];
    const int s = c & 63;
    return s ? w[0] >> s | w[1] << (64 - s) : w[0];
  }
  // Writes the cells back to the map, each as 0 or 1.
  void store(Map &map, int x1, int y1) const {
    for (size_t r = 0; r < lo.size(); r++)
      for (int c = lo[r]; c <= hi[r]; c++)
        map.row[y1 + r][x1 + c] = bits[r * words + (c >> 6)] >> (c & 63) & 1;
  }
  // The block of cells c and c + 1 of rows r and r + 1, coded as the blocks
  // are.
  int block(int c, int r) const {
    return (int)(chunk(r, c) & 3) | (int)(chunk(r + 1, c) & 3) << 2;
  }

private:
  int width, words;
  std::vector<uint64_t> bits;
  std::vector<int> lo, hi;
};

// The number of set bits (without relying on the processor's own count).
inline int countBits(uint64_t x) {
  x -= x >> 1 & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + (x >> 2 & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return (int)((x * 0x0101010101010101ull) >> 56);
}

// Which of count block positions, whose cells begin at column c of rows r
// to r + 2 and take two columns each, see a set cell among their six (any)
// and which see only set cells (all). Position k is bit 2k: the bit of its
// first cell, as the cells lie.
void classify(const Cells &cells, int r, int c, int count,
              std::vector<uint64_t> &any, std::vector<uint64_t> &all) {
  const int n = (count + 31) / 32;
  any.resize(n);
  all.resize(n);
  const uint64_t even = 0x5555555555555555ull;
  for (int g = 0; g < n; g++) {
    const uint64_t a = cells.chunk(r, c + 64 * g),
                   b = cells.chunk(r + 1, c + 64 * g),
                   d = cells.chunk(r + 2, c + 64 * g);
    const uint64_t some = a | b | d, every = a & b & d;
    any[g] = (some | some >> 1) & even;
    all[g] = every & every >> 1 & even;
  }
  if (count & 31) {
    const uint64_t keep = (1ull << 2 * (count & 31)) - 1;
    any[n - 1] &= keep;
    all[n - 1] &= keep;
  }
}

// The draws of up to 256 consecutive block positions, made in sixteen lanes:
// lane l takes positions l * per to l * per + per - 1, started a leap of
// 2 * per draws after the lane before it.
struct Round {
  int per;
  // The first draw of position l * per + j, at j * lanes + l.
  int first[256];
  // Bit 2k: position k's second draw has its low four bits clear.
  uint64_t fills[8];
  // The state after the last lane's positions.
  int end;
};

// Enough lanes that the steps of several vectors overlap, each step
// waiting on the one before in its own lane.
const int lanes = 16, round_size = 256;

// For each number of positions per lane, the leaps from the first lane's
// start to each other lane's: independent of one another, so the look-ups
// of all of them run at once.
const Math::Leap *laneLeaps(int per) {
  static const std::vector<Math::Leap> leaps = [] {
    std::vector<Math::Leap> l;
    for (int p = 1; p <= round_size / lanes; p++)
      for (int lane = 1; lane < lanes; lane++)
        l.emplace_back(2ull * p * lane);
    return l;
  }();
  return &leaps[(size_t)(per - 1) * (lanes - 1)];
}

// Steps the lanes, held in vectors of V, through per positions:
// stores each position's first draw and gathers in fill, bit 2j for the
// lane's position j, whether its second draw fills.
template <typename V>
__attribute__((always_inline)) inline void
stepLanes(int *state, int per, int *first, unsigned *fill) {
  typedef int S __attribute__((vector_size(sizeof(V))));
  const int width = sizeof(V) / sizeof(int), halves = lanes / width;
  V v[halves], f[halves] = {}, bit;
  std::memcpy(v, state, sizeof(int) * lanes);
  for (int i = 0; i < width; i++)
    bit[i] = 1;
  // xorshift on every lane, the right shift arithmetic.
  auto step = [](V &u) {
    u ^= u << 17;
    u = (V)((S)u ^ ((S)u >> 13));
    u ^= u << 5;
  };
  for (int j = 0; j < per; j++) {
    for (int h = 0; h < halves; h++) {
      step(v[h]);
      std::memcpy(first + j * lanes + width * h, &v[h], sizeof(V));
      step(v[h]);
      f[h] |= (V)((v[h] & 15) == 0) & bit;
    }
    bit <<= 2;
  }
  std::memcpy(state, v, sizeof(int) * lanes);
  std::memcpy(fill, f, sizeof(int) * lanes);
}

void drawRound(int s, int count, Round &r) {
  const int per = (count + lanes - 1) / lanes;
  const int used = (count + per - 1) / per;
  const Math::Leap *leap = laneLeaps(per);
  int state[lanes] = {s};
  for (int l = 1; l < used; l++)
    state[l] = leap[l - 1].apply(s);
  unsigned fill[lanes];
  // Four lanes to a vector: on the processors at hand, wider vectors did
  // not step more lanes in the same time.
  typedef unsigned V __attribute__((vector_size(16)));
  stepLanes<V>(state, per, r.first, fill);
  r.per = per;
  r.end = state[lanes - 1];
  std::memset(r.fills, 0, sizeof(r.fills));
  for (int l = 0; l < used; l++) {
    const uint64_t f = fill[l];
    const int at = 2 * l * per;
    r.fills[at >> 6] |= f << (at & 63);
    if ((at & 63) + 2 * per > 64)
      r.fills[(at >> 6) + 1] |= f >> (64 - (at & 63));
  }
}
} // namespace

namespace RenderModes {
void watercolor(const Job &job) {
  Map &map = *job.map;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
  for (int y = y1; y <= y2; y++) {
    const unsigned char *p = map.row[y];
    for (int x = Coverage::nextCovered(p, x1, x2); x <= x2;
         x = Coverage::nextCovered(p, x + 1, x2))
      job.paint(x, y, job.trans);
  }

  Cells cells(map, x1, y1, x2, y2);
  const size_t rows = (size_t)(y2 - y1 + 1);
  // Block positions in a row, and the leap over a row's draws, for the two
  // offsets of the grid.
  int positions[2];
  Math::Leap row_leap[2];
  for (int o = 0; o < 2; o++) {
    const int xs = x1 + o;
    positions[o] = xs < x2 - 1 ? (x2 - 2 - xs) / 2 + 1 : 0;
    row_leap[o] = Math::Leap(2ull * positions[o]);
  }

  const int n = 3 << job.edge;
  const float step = (float)(255 - job.trans) / (float)(n / 2 + 1);
  float u = (float)job.trans;
  int q = 0;
  bool seen = false;
  // Leaps from a position of one row to one of the next, a little to
  // either side of the same place: a stroke's edge moves little from row to
  // row. (Those that would go back are never taken: the row above is left
  // from a position inside it.)
  const int near = 8;
  std::vector<Math::Leap> row_to_row[2];
  for (int o = 0; o < 2; o++)
    for (int d = -near; d <= near; d++)
      row_to_row[o].emplace_back(2ull * std::max(0, positions[o] + d));

  // The generator is stepped here and put back at the end.
  int rs = Math::state();
  Round round;
  std::vector<uint64_t> any, all;
  for (int pass = 0; pass < n; pass++) {
    q++;
    const int t = (int)u;
    auto grown = [&](int x, int y) { job.paint(x, y, t); };
    // The state before the first position worked in the row above, when
    // that row was worked.
    bool above = false;
    int above_at = 0, above_from = 0, above_o = 0;
    for (int y = y1 + (q & 1); y < y2 - 1; y += 2) {
      // The grid's column offset is taken at the start of each row; the
      // block may sit one row lower, so its cells span rows y to y + 2.
      const int o = q & 1, r = y - y1;
      const int row_start = rs;
      rs = row_leap[o].apply(rs);
      const int lo =
          std::min({cells.first(r), cells.first(r + 1), cells.first(r + 2)});
      const int hi =
          std::max({cells.last(r), cells.last(r + 1), cells.last(r + 2)});
      // Position i holds cells o + 2i and o + 2i + 1 of the rectangle.
      const int from = std::max(0, (lo - o) >> 1);
      const int to = std::min(positions[o] - 1, (hi - o) >> 1);
      const bool worked = from <= to;
      const int d = from - above_from;
      int at = 0;
      if (worked)
        at = above && d >= -near && d <= near
                 ? row_to_row[above_o][d + near].apply(above_at)
                 : Math::jump(row_start, 2ull * from);
      above = worked;
      above_at = at;
      above_from = from;
      above_o = o;
      if (!worked)
        continue;
      // The paint of the rows below will land near the edges of this one:
      // fetch it while this row is worked.
      for (int ahead = 4; ahead <= 5 && r + ahead < (int)rows; ahead++) {
        const int *p = job.bmp->row[y + ahead];
        __builtin_prefetch(p + x1 + std::max(lo - 2, 0), 1);
        __builtin_prefetch(p + x1 + std::max(hi + 2, 0), 1);
      }
      const int count = to - from + 1;
      classify(cells, r, o + 2 * from, count, any, all);
      int fills = 0;
      for (int base = 0; base < count; base += round_size) {
        const int m = std::min(round_size, count - base);
        drawRound(at, m, round);
        at = round.end;
        for (int w = 0; w < round_size / 32; w++) {
          const size_t i = (size_t)(base / 32 + w);
          if (i >= any.size())
            break;
          if (all[i]) {
            // Wholly set: no change, but the random fill still counts.
            seen = true;
            fills += countBits(all[i] & round.fills[w]);
          }
          // The blocks on the shape's edge, in the order of the row.
          for (uint64_t edge = any[i] & ~all[i]; edge; edge &= edge - 1) {
            const int k = 32 * w + __builtin_ctzll(edge) / 2;
            const int r1 = round.first[k % round.per * lanes + k / round.per];
            const int r2 = Math::next(r1);
            const int c = o + 2 * (from + base + k);
            const int top = (r1 & 3) == 0 ? y + 1 : y;
            const int code = cells.block(c, top - y1);
            if (code)
              seen = true;
            int next = grow(code);
            if ((r2 & 15) == 0 && (next & 1)) {
              next = 15;
              fills++;
            }
            const int changed = next & ~code;
            if (!changed)
              continue;
            for (int b = 0; b < 4; b++)
              if (changed >> b & 1)
                cells.set(c + (b & 1), top - y1 + (b >> 1));
            BlockCells::paint(x1 + c, top, changed, grown);
          }
        }
      }
      q -= fills;
    }
    if (!seen)
      break;
    u += step;
    if (u > 255)
      break;
    if (job.cancelled())
      break;
  }
  Math::restore(rs);
  cells.store(map, x1, y1);
}
} // namespace RenderModes
