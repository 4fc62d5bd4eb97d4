#ifndef PELMORA_COVERAGE_H
#define PELMORA_COVERAGE_H

#include <cstdint>
#include <cstring>
#include <vector>

class Map;

// Finding the covered cells of a stroke's rectangle without visiting every
// cell: a long diagonal stroke covers a thin band of a rectangle many times
// its area.
namespace Coverage {
// The first x in from..to (inclusive) whose cell is non-zero, or to + 1.
// Eight empty cells are passed over at a time.
inline int nextCovered(const unsigned char *p, int from, int to) {
  int x = from;
  for (; x + 7 <= to; x += 8) {
    uint64_t w;
    std::memcpy(&w, p + x, 8);
    if (w)
      break;
  }
  for (; x <= to; x++)
    if (p[x])
      return x;
  return to + 1;
}

// The last x in from..to whose cell is non-zero, or from - 1.
inline int lastCovered(const unsigned char *p, int from, int to) {
  int x = to;
  for (; x - 7 >= from; x -= 8) {
    uint64_t w;
    std::memcpy(&w, p + x - 7, 8);
    if (w)
      break;
  }
  for (; x >= from; x--)
    if (p[x])
      return x;
  return from - 1;
}

// The first x in from..to whose cell is zero, or to + 1.
inline int nextEmpty(const unsigned char *p, int from, int to) {
  int x = from;
  for (; x + 7 <= to; x += 8) {
    uint64_t w;
    std::memcpy(&w, p + x, 8);
    // A zero byte makes (w - 0x01..) borrow into its top bit.
    if ((w - 0x0101010101010101ull) & ~w & 0x8080808080808080ull)
      break;
  }
  for (; x <= to; x++)
    if (!p[x])
      return x;
  return to + 1;
}

// Calls run(a, b) for every maximal run a..b of covered cells of p within
// from..to, left to right.
template <class Run>
void forEachRun(const unsigned char *p, int from, int to, Run run) {
  for (int x = nextCovered(p, from, to); x <= to;) {
    const int end = nextEmpty(p, x, to);
    run(x, end - 1);
    x = nextCovered(p, end, to);
  }
}

// The cells of a rectangle of a map reduced to their lowest bit, which the
// block passes of the soft-edge modes read as set or clear, and counted per
// tile of 16 x 16 cells (those at the right and bottom may be smaller).
// Tiles wholly clear or wholly set are the same after any block pass, so the
// passes visit only the others and their seams. The counts follow every
// change through set and clear.
class Tiles {
public:
  enum { SHIFT = 4, SIZE = 1 << SHIFT };

  // Reduces the cells in place and counts them.
  Tiles(Map &map, int x1, int y1, int x2, int y2);

  int cols, rows, words;

  int col(int x) const { return (x - x1) >> SHIFT; }
  int row(int y) const { return (y - y1) >> SHIFT; }
  bool empty(int tx, int ty) const { return !bit(occupied_bits, tx, ty); }
  bool full(int tx, int ty) const { return bit(full_bits, tx, ty); }
  // The first and last cell column of tile column tx.
  int left(int tx) const { return x1 + (tx << SHIFT); }
  int right(int tx) const {
    const int r = left(tx) + SIZE - 1;
    return r < x2 ? r : x2;
  }
  // Bit tx of word tx / 64 is set while tile (tx, ty) holds a set cell.
  const uint64_t *occupied(int ty) const {
    return &occupied_bits[(size_t)ty * words];
  }

  // A cell became set or clear.
  void set(int x, int y) {
    const int tx = col(x), ty = row(y);
    const int n = ++count[index(tx, ty)];
    if (n == 1)
      mark(occupied_bits, tx, ty, true);
    if (n == capacity(tx, ty))
      mark(full_bits, tx, ty, true);
  }
  void clear(int x, int y) {
    const int tx = col(x), ty = row(y);
    const int n = count[index(tx, ty)]--;
    if (n == capacity(tx, ty))
      mark(full_bits, tx, ty, false);
    if (n == 1)
      mark(occupied_bits, tx, ty, false);
  }

private:
  size_t index(int tx, int ty) const { return (size_t)ty * cols + tx; }
  int capacity(int tx, int ty) const {
    const int h = (ty == rows - 1 ? y2 - y1 + 1 - (ty << SHIFT) : SIZE);
    return (right(tx) - left(tx) + 1) * h;
  }
  bool bit(const std::vector<uint64_t> &bits, int tx, int ty) const {
    return bits[(size_t)ty * words + (tx >> 6)] >> (tx & 63) & 1;
  }
  void mark(std::vector<uint64_t> &bits, int tx, int ty, bool on) {
    uint64_t &w = bits[(size_t)ty * words + (tx >> 6)];
    const uint64_t b = 1ull << (tx & 63);
    w = on ? w | b : w & ~b;
  }
  int x1, y1, x2, y2;
  std::vector<uint16_t> count;
  // Per tile row, a bit per tile column: holds a set cell, holds only set
  // cells.
  std::vector<uint64_t> occupied_bits, full_bits;
};

// Calls visit(tx) for every tile column, left to right, that is occupied in
// tile row a or b, or whose right neighbour is: the columns owning a block
// that can touch a set cell.
template <class Visit>
void forEachNearOccupied(const Tiles &tiles, int a, int b, Visit visit) {
  const uint64_t *ra = tiles.occupied(a), *rb = tiles.occupied(b);
  for (int i = 0; i < tiles.words; i++) {
    const uint64_t here = ra[i] | rb[i];
    const uint64_t next = i + 1 < tiles.words ? ra[i + 1] | rb[i + 1] : 0;
    uint64_t m = here | here >> 1 | next << 63;
    while (m) {
      const int bit = __builtin_ctzll(m);
      m &= m - 1;
      visit(i * 64 + bit);
    }
  }
}
} // namespace Coverage

#endif
