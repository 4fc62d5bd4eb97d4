#ifndef PELMORA_TILE_DELTA_H
#define PELMORA_TILE_DELTA_H

#include <cstddef>
#include <memory>
#include <vector>

class Bitmap;

// The tiles in which one state of an image differs from another of the same
// size, 64 x 64 pixels each (smaller along the right and bottom edges): how
// an undo level costs memory in proportion to what changed.
class TileDelta {
public:
  static constexpr int side = 64;

  // The tiles of `from` that differ from `to` (both of one size), copied out
  // of `from`. The comparison runs in bands of tiles on every core. Throws
  // std::bad_alloc when there is no memory for them.
  static TileDelta *between(const Bitmap *from, const Bitmap *to);
  TileDelta(const TileDelta &) = delete;
  TileDelta &operator=(const TileDelta &) = delete;

  // Exchanges the stored tiles with the same tiles of bmp, which has the size
  // the delta was made for: bmp takes the state the delta was made from, and
  // the delta then holds what bmp was.
  void swap(Bitmap *bmp);
  // Copies the delta's tiles from src to dest, both of its size.
  void copyTiles(const Bitmap *src, Bitmap *dest) const;

  int width() const { return w; }
  int height() const { return h; }
  int tiles() const { return (int)index.size(); }
  size_t bytes() const;

private:
  TileDelta() = default;
  // The pixel rectangle of the i-th stored tile.
  void rect(int i, int *x, int *y, int *tw, int *th) const;

  int w = 0, h = 0;
  // Tile numbers, row by row from the top left, in ascending order.
  std::vector<int> index;
  // Each tile's rows one after another, side pixels apart.
  std::unique_ptr<int[]> pixels;
};

#endif
