// Watercolor: the shape painted solid, then grown outward in ragged rings,
// each fainter than the last. A pass visits 2 x 2 block positions row by
// row, and every position draws two numbers from the shared generator
// whether or not it can change, so the sequence of draws is fixed by the
// rectangle: what a position draws is known from its place in the pass.
// Only the blocks on the shape's edge are worked one by one; the wholly set
// ones matter only by whether an odd number of them fill at random (which
// shifts the grid of the rows below), and those draws are made sixteen lanes
// at a time.
#include "paint/RenderModes.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "paint/BlockCells.h"
#include "paint/Coverage.h"
#include "raster/BlendMix.h"
#include "raster/Map.h"
#include "raster/Math.h"

namespace {
// Growth, by block code: a single cell spreads to its two neighbours in the
// block, two or three cells fill it.
const unsigned char grown_code[16] = {0,  7,  11, 15, 13, 15, 15, 15,
                                      14, 15, 15, 15, 15, 15, 15, 15};

// The set cells of the rectangle as bits, a row of words per map row, with
// the first and last set cell of each row. Cells only ever become set.
class Cells {
public:
  // Reduces the rectangle's cells to their lowest bit in place, as the
  // blocks read them, and takes them; first calls covered(a, b, y) for every
  // run of cells a to b of row y that were covered at all, row by row.
  template <class Covered>
  Cells(Map &map, int x1, int y1, int x2, int y2, Covered covered)
      : width(x2 - x1 + 1), words((width + 63) / 64 + 2),
        bits((size_t)words * (y2 - y1 + 1), 0), lo(y2 - y1 + 1, width),
        hi(y2 - y1 + 1, -1) {
    for (int y = y1; y <= y2; y++) {
      unsigned char *p = map.row[y];
      Coverage::forEachRun(p, x1, x2, [&](int a, int b) {
        covered(a, b, y);
        for (int x = a; x <= b; x++) {
          if ((p[x] &= 1))
            set(x - x1, y - y1);
        }
      });
    }
  }

  void set(int c, int r) { setPair(c, r, 1); }
  // Sets cell c of row r if pair has bit 0, cell c + 1 if it has bit 1.
  void setPair(int c, int r, unsigned pair) {
    if (!pair)
      return;
    uint64_t *w = &bits[(size_t)r * words + (c >> 6)];
    w[0] |= (uint64_t)pair << (c & 63);
    if ((c & 63) == 63)
      w[1] |= pair >> 1;
    lo[r] = std::min(lo[r], c + (pair & 1 ? 0 : 1));
    hi[r] = std::max(hi[r], c + (pair & 2 ? 1 : 0));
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
    for (size_t r = 0; r < lo.size(); r++) {
      unsigned char *p = map.row[y1 + r] + x1;
      const uint64_t *w = &bits[r * words];
      int c = lo[r];
      for (; c <= hi[r] && (c & 7); c++)
        p[c] = w[c >> 6] >> (c & 63) & 1;
      // Eight cells from a byte of bits.
      for (; c + 7 <= hi[r]; c += 8)
        std::memcpy(p + c, &spread[w[c >> 6] >> (c & 63) & 255], 8);
      for (; c <= hi[r]; c++)
        p[c] = w[c >> 6] >> (c & 63) & 1;
    }
  }

private:
  // Byte i of spread[b] is bit i of b.
  static const struct Spread {
    uint64_t v[256];
    Spread() {
      for (int b = 0; b < 256; b++) {
        v[b] = 0;
        for (int i = 0; i < 8; i++)
          v[b] |= (uint64_t)(b >> i & 1) << (8 * i);
      }
    }
    const uint64_t &operator[](uint64_t b) const { return v[b]; }
  } spread;

  int width, words;
  std::vector<uint64_t> bits;
  std::vector<int> lo, hi;
};

const Cells::Spread Cells::spread;

// Whether the number of set bits is odd.
inline int parity(uint64_t x) {
  x ^= x >> 32;
  x ^= x >> 16;
  x ^= x >> 8;
  x ^= x >> 4;
  return (int)(0x6996u >> (x & 15) & 1);
}

// Up to 32 block positions whose cells begin at column c of rows r to
// r + 2 and take two columns each: the cells of the three rows as bits from
// column c on, and which positions see a set cell among their six (any) and
// which see only set cells (all). Position k is bit 2k: the bit of its first
// cell, as the cells lie. A block changes only its own cells, so the bits
// taken here still hold for the others of the row while it is worked.
struct Group {
  uint64_t cells[3], any, all;

  Group(const Cells &from, int r, int c, int count) {
    for (int i = 0; i < 3; i++)
      cells[i] = from.chunk(r + i, c);
    const uint64_t even = 0x5555555555555555ull;
    const uint64_t some = cells[0] | cells[1] | cells[2],
                   every = cells[0] & cells[1] & cells[2];
    any = (some | some >> 1) & even;
    all = every & every >> 1 & even;
    if (count < 32) {
      const uint64_t keep = (1ull << 2 * count) - 1;
      any &= keep;
      all &= keep;
    }
  }
  // The block at bit b with its top row `lower` rows down, coded as the
  // blocks are.
  int block(int b, int lower) const {
    return (int)(cells[lower] >> b & 3) | (int)(cells[lower + 1] >> b & 3) << 2;
  }
};

// Steps lanes of the generator, held in vectors of V, through words * 16
// positions from their starting states: word w of lane l, at out[w * lanes
// + l], has bit 2i set when position 16w + i's second draw has its low four
// bits clear and bit 2i + 1 when its first draw has its low two bits clear.
template <typename V, int lanes>
__attribute__((always_inline)) inline void stepLanes(const int *state,
                                                     int words, uint32_t *out) {
  typedef int S __attribute__((vector_size(sizeof(V))));
  const int width = sizeof(V) / sizeof(int), chains = lanes / width;
  V v[chains], one;
  std::memcpy(v, state, sizeof(v));
  for (int i = 0; i < width; i++)
    one[i] = 1;
  // xorshift on every lane, the right shift arithmetic.
  auto step = [](V &u) {
    u ^= u << 17;
    u = (V)((S)u ^ ((S)u >> 13));
    u ^= u << 5;
  };
  for (int w = 0; w < words; w++) {
    V acc[chains] = {}, fill_bit = one;
    for (int i = 0; i < 16; i++) {
      for (int h = 0; h < chains; h++) {
        step(v[h]);
        const V lower = (V)((v[h] & 3) == 0);
        step(v[h]);
        const V fill = (V)((v[h] & 15) == 0);
        acc[h] |= (fill & fill_bit) | (lower & (fill_bit + fill_bit));
      }
      fill_bit <<= 2;
    }
    std::memcpy(out + (size_t)w * lanes, acc, sizeof(acc));
  }
}

// With plain mixes a grown cell is not painted as it grows: it notes in its
// byte of the coverage map the transparency of its pass (2 + an index into
// levels, the cells of the shape reading 1), and the noted cells are painted
// later row by row, eight pixels at a time. A cell grows once, after the
// shape's own paint, and a pixel's mix does not depend on the others, so
// every pixel gets the same mixes in the same order as when painted at once.
class HeldPaint {
public:
  explicit HeldPaint(const RenderModes::Job &job) : job(job) {}

  // The note for the cells grown at transparency t (0 to 255); when the
  // notes run out, the cells held so far are painted first.
  unsigned char note(int t, const Cells &cells) {
    if (levels.empty() || levels.back() != t) {
      if (levels.size() == 254)
        paint(cells);
      levels.push_back((unsigned char)t);
    }
    return (unsigned char)(levels.size() + 1);
  }

  // Paints every held cell, inside the picture's clip rectangle as the
  // pixel writer does, and notes it as set.
  void paint(const Cells &cells) {
    const Bitmap &b = *job.bmp;
    const int rows = job.y2 - job.y1 + 1;
    // Cells cl to cr of each row lie inside the clip rectangle.
    const int cl = b.clip_left - job.x1, cr = b.clip_right - job.x1;
    unsigned char ts[8];
    for (int r = 0; r < rows; r++) {
      const int y = job.y1 + r, last = cells.last(r);
      unsigned char *m = job.map->row[y] + job.x1;
      int *p = b.row[y] + job.x1;
      const bool inside = y >= b.clip_top && y <= b.clip_bottom;
      for (int c = cells.first(r); c <= last;) {
        if (inside && c >= cl && c + 7 <= std::min(last, cr)) {
          uint64_t w;
          std::memcpy(&w, m + c, 8);
          if (w & 0xfefefefefefefefeull) {
            // A cell not held mixes at 255, which leaves it as it is.
            for (int k = 0; k < 8; k++) {
              ts[k] = m[c + k] > 1 ? levels[m[c + k] - 2] : 255;
              m[c + k] = m[c + k] != 0;
            }
            blendMixRgba8(p + c, job.color, ts);
          }
          c += 8;
          continue;
        }
        if (m[c] > 1) {
          if (inside && c >= cl && c <= cr)
            p[c] = blendMixRgba(p[c], job.color, levels[m[c] - 2]);
          m[c] = 1;
        }
        c++;
      }
    }
    levels.clear();
  }

private:
  const RenderModes::Job &job;
  std::vector<unsigned char> levels;
};

std::chrono::milliseconds held_interval(50);

const int batch_lanes = 32;
bool wide_vectors = true;

// Four lanes to a vector everywhere, eight where the processor has them:
// the steps are so short that several vectors are kept in flight.
void stepBatch(const int *state, int words, uint32_t *out) {
  typedef unsigned V4 __attribute__((vector_size(16)));
  stepLanes<V4, batch_lanes>(state, words, out);
}
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void stepBatchWide(const int *state, int words,
                                                   uint32_t *out) {
  typedef unsigned V8 __attribute__((vector_size(32)));
  stepLanes<V8, batch_lanes>(state, words, out);
}
#endif

// What the draws of the rows ahead say, worked out 32 rows at a time,
// a row to each lane of the generator. A row's first position lies a whole
// number of rows' positions after the first row's, but how many depends on
// the grid offsets of the rows between, which are known only as they are
// worked; so each lane covers every place its row's positions can start,
// and a little either side of the cells set now, for what the rows above
// it may still add. A row that finds its positions outside its lane starts
// the next batch itself.
class Batch {
public:
  enum { LANES = batch_lanes };

  // Positions are counted from the first position of the batch's first
  // row, whose state before it is s.
  // near[d + reach] leaps 2 * (row + d) draws, for d from -reach to reach.
  void start(int s, int lanes_used, const long long *from, const long long *to,
             const std::vector<Math::Leap> &near, int row, int reach) {
    used = lanes_used;
    long long longest = 0;
    int state[LANES] = {};
    for (int l = 0; l < used; l++) {
      first[l] = from[l];
      last[l] = to[l];
      longest = std::max(longest, last[l] - first[l] + 1);
      // Each lane from the one before, most often about a row's positions
      // further on.
      const long long gap = l ? first[l] - first[l - 1] : first[0];
      const long long d = gap - row;
      state[l] = l && d >= -reach && d <= reach
                     ? near[d + reach].apply(state[l - 1])
                     : Math::jump(l ? state[l - 1] : s, 2ull * gap);
    }
    words = (int)((longest + 15) / 16);
    // Two words more, clear, for draws to read past the last.
    bits.resize((size_t)(words + 2) * LANES);
    std::memset(&bits[(size_t)words * LANES], 0, 2 * LANES * sizeof(bits[0]));
#if defined(__x86_64__) || defined(__i386__)
    if (wide_vectors && __builtin_cpu_supports("avx2")) {
      stepBatchWide(state, words, bits.data());
      return;
    }
#endif
    stepBatch(state, words, bits.data());
  }

  // Whether lane l holds the positions from..to.
  bool holds(int l, long long from, long long to) const {
    return l < used && from >= first[l] && to <= last[l];
  }

  // The draws of the 32 positions from `from` on, for lane l: bit 2k is
  // set when position from + k's second draw fills the block at random,
  // bit 2k + 1 when its first draw puts the block a row lower.
  uint64_t draws(int l, long long from) const {
    const long long k = from - first[l];
    const size_t w = (size_t)(k >> 4);
    const int shift = (int)(2 * (k & 15));
    auto word = [&](size_t i) { return (uint64_t)bits[i * LANES + l]; };
    const uint64_t low = word(w) | word(w + 1) << 32;
    return shift ? low >> shift | word(w + 2) << (64 - shift) : low;
  }

private:
  int used = 0, words = 0;
  long long first[LANES] = {}, last[LANES] = {};
  // Word w of lane l at w * LANES + l: positions 16w to 16w + 15.
  std::vector<uint32_t> bits;
};
} // namespace

namespace RenderModes {
void allowWideVectors(bool allow) {
  wide_vectors = allow;
}

void setWatercolorPaintInterval(int milliseconds) {
  held_interval = std::chrono::milliseconds(milliseconds);
}

void watercolor(const Job &job) {
  Map &map = *job.map;
  const int x1 = job.x1, y1 = job.y1, x2 = job.x2, y2 = job.y2;
  const bool hold = job.plain_mix && job.trans >= 0 && job.trans <= 255;
  // The shape first, painted solid; plain mixes a run at a time.
  Cells cells(map, x1, y1, x2, y2, [&](int a, int b, int y) {
    if (job.spans) {
      int *span = job.spans + 2 * (y - y1);
      span[0] = std::min(span[0], a);
      span[1] = std::max(span[1], b);
    }
    if (hold) {
      job.bmp->rectfill(a, y, b, y, job.color, job.trans);
      return;
    }
    for (int x = a; x <= b; x++)
      job.paint(x, y, job.trans);
  });
  const int rows = y2 - y1 + 1;
  // Block positions in a row, and the leap over a row's draws, for the two
  // offsets of the grid.
  int positions[2];
  Math::Leap row_leap[2];
  for (int o = 0; o < 2; o++) {
    const int xs = x1 + o;
    positions[o] = xs < x2 - 1 ? (x2 - 2 - xs) / 2 + 1 : 0;
    row_leap[o] = Math::Leap(2ull * positions[o]);
  }
  const int fewest = std::min(positions[0], positions[1]);
  const int most = std::max(positions[0], positions[1]);
  // Leaps of about a row's draws, a little to either side: from one lane's
  // first position to the next one's.
  const int near = 8;
  std::vector<Math::Leap> row_to_row;
  for (int d = -near; d <= near; d++)
    row_to_row.emplace_back(2ull * std::max(0, fewest + d));
  // How far a row's set cells may yet spread while the rows above it in
  // the same batch are worked, in positions.
  const int spread = 4;

  const int n = 3 << job.edge;
  const float step = (float)(255 - job.trans) / (float)(n / 2 + 1);
  float u = (float)job.trans;
  int q = 0;
  bool seen = false;
  // The generator is stepped here and put back at the end.
  int rs = Math::state();
  Batch batch;
  HeldPaint held(job);
  auto last_paint = std::chrono::steady_clock::now();
  for (int pass = 0; pass < n; pass++) {
    q++;
    const int t = (int)u;
    const unsigned char note = hold ? held.note(t, cells) : 0;
    auto grown = [&](int x, int y) {
      if (hold)
        map.row[y][x] = note;
      else
        job.paint(x, y, t);
    };
    const int y_first = y1 + (q & 1);
    // The batch's first row, as a row of this pass, and the positions from
    // the batch's first row to this one's; none yet in a new pass.
    int batch_row = -Batch::LANES, ahead = 0;
    for (int y = y_first, k = 0; y < y2 - 1; y += 2, k++) {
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
      if (from > to) {
        ahead += positions[o];
        continue;
      }
      if (!batch.holds(k - batch_row, ahead + from, ahead + to)) {
        // This row and those below it: each may start anywhere between
        // all rows between having the fewest positions and all the most.
        long long lane_from[Batch::LANES], lane_to[Batch::LANES];
        int used = 0;
        for (int l = 0; l < Batch::LANES && y + 2 * l < y2 - 1; l++, used++) {
          const int lr = r + 2 * l;
          const int llo = std::min(
              {cells.first(lr), cells.first(lr + 1), cells.first(lr + 2)});
          const int lhi = std::max(
              {cells.last(lr), cells.last(lr + 1), cells.last(lr + 2)});
          const long long start_min =
              l ? positions[o] + (long long)(l - 1) * fewest : 0;
          const long long start_max =
              l ? positions[o] + (long long)(l - 1) * most : 0;
          if (!l) {
            lane_from[0] = from;
            lane_to[0] = to;
          } else if (llo > lhi) {
            // Nothing there yet: an empty lane, worked again if it fills.
            lane_from[l] = start_min;
            lane_to[l] = start_min - 1;
          } else {
            lane_from[l] = start_min + std::max(0, ((llo - 1) >> 1) - spread);
            lane_to[l] = start_max + std::min(most - 1, (lhi >> 1) + spread);
          }
        }
        batch.start(row_start, used, lane_from, lane_to, row_to_row, fewest,
                    near);
        batch_row = k;
        ahead = 0;
      }
      const int lane = k - batch_row;

      // The paint (or the notes) of the rows below will land near the
      // edges of this one: fetch them while this row is worked.
      for (int a = 4; a <= 5 && r + a < rows; a++) {
        const int left = x1 + std::max(lo - 2, 0),
                  right = x1 + std::max(hi + 2, 0);
        if (hold) {
          __builtin_prefetch(map.row[y + a] + left, 1);
          __builtin_prefetch(map.row[y + a] + right, 1);
        } else {
          __builtin_prefetch(job.bmp->row[y + a] + left, 1);
          __builtin_prefetch(job.bmp->row[y + a] + right, 1);
        }
      }
      const int count = to - from + 1;
      const uint64_t even = 0x5555555555555555ull;
      // The grid's offset for the rows below follows the parity of the
      // number of random fills, all that is kept of it.
      int fills = 0;
      for (int g = 0; 32 * g < count; g++) {
        const Group group(cells, r, o + 2 * from + 64 * g, count - 32 * g);
        const uint64_t draws =
            batch.draws(lane, ahead + from + 32 * (long long)g);
        if (group.all) {
          // Wholly set: no change, but the random fill still counts.
          seen = true;
          fills ^= parity(group.all & draws & even);
        }
        // The blocks on the shape's edge, in the order of the row.
        for (uint64_t edge = group.any & ~group.all; edge; edge &= edge - 1) {
          const int b = __builtin_ctzll(edge);
          const int c = o + 2 * (from + 32 * g + b / 2);
          const int lower = (int)(draws >> (b + 1) & 1);
          const int code = group.block(b, lower);
          seen |= code != 0;
          // A block whose top-left cell is set then may fill at random.
          int next = grown_code[code];
          const int fill = (int)(draws >> b) & next & 1;
          next |= -fill & 15;
          fills ^= fill;
          const int changed = next & ~code;
          if (!changed)
            continue;
          cells.setPair(c, r + lower, changed & 3);
          cells.setPair(c, r + lower + 1, changed >> 2);
          BlockCells::paint(x1 + c, y + lower, changed, grown);
        }
      }
      q ^= fills;
      ahead += positions[o];
    }
    if (!seen)
      break;
    u += step;
    if (u > 255)
      break;
    // Held cells are painted now and then, so that the repaints while the
    // passes run show them.
    if (hold) {
      const auto now = std::chrono::steady_clock::now();
      if (now - last_paint >= held_interval) {
        held.paint(cells);
        last_paint = now;
      }
    }
    if (job.cancelled())
      break;
  }
  Math::restore(rs);
  if (hold)
    held.paint(cells);
  // Every cell painted was covered or has grown.
  if (job.spans)
    for (int r = 0; r < rows; r++)
      if (cells.first(r) <= cells.last(r)) {
        job.spans[2 * r] = std::min(job.spans[2 * r], x1 + cells.first(r));
        job.spans[2 * r + 1] =
            std::max(job.spans[2 * r + 1], x1 + cells.last(r));
      }
  cells.store(map, x1, y1);
}
} // namespace RenderModes
