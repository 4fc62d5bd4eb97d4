/*
 * Finds the tiles in which two pictures of one size differ and keeps the first picture's pixels
 * for them. The comparison sets flags, the flags become a list of tile numbers, and a tile's place
 * in that list fixes where its pixels are stored. Swapping and copying walk the same list, turning
 * each number back into a rectangle clipped to the picture.
 */
#include "paint/TileDelta.h"

#include <algorithm>
#include <cstring>

#include "raster/Bitmap.h"
#include "raster/Parallel.h"

TileDelta *TileDelta::between(const Bitmap *from, const Bitmap *to) {
  const int w = from->w, h = from->h;
  const int across = (w + side - 1) / side, down = (h + side - 1) / side;
  std::unique_ptr<TileDelta> d(new TileDelta);
  d->w = w;
  d->h = h;

  // Each band of tiles compares its rows in order, so that both pictures are
  // read once and straight through; most rows of a small change are equal
  // as a whole.
  std::vector<unsigned char> changed((size_t)across * down, 0);
  // Bands write separate stretches of the flags, one byte per tile, so those running at once share
  // no element.
  Parallel::rows(0, down - 1, (long long)w * h, [&](int ty) {
    unsigned char *band = &changed[(size_t)ty * across];
    const int y2 = std::min(h, (ty + 1) * side);
    for (int y = ty * side; y < y2; y++) {
      const int *a = from->row[y], *b = to->row[y];
      if (std::memcmp(a, b, (size_t)w * sizeof(int)) == 0)
        continue;
      for (int tx = 0; tx < across; tx++) {
        const int x = tx * side;
        if (!band[tx])
          band[tx] =
              std::memcmp(a + x, b + x,
                          (size_t)std::min(side, w - x) * sizeof(int)) != 0;
      }
    }
  });
  for (size_t t = 0; t < changed.size(); t++)
    if (changed[t])
      d->index.push_back((int)t);
  d->index.shrink_to_fit();

  const size_t count = d->index.size();
  // Edge tiles take a full slot too, so tile i starts at i * 4096; cells past the picture's edge
  // stay unset.
  d->pixels.reset(new int[count * side * side]);
  for (size_t i = 0; i < count; i++) {
    int x, y, tw, th;
    d->rect((int)i, &x, &y, &tw, &th);
    int *out = &d->pixels[i * side * side];
    for (int r = 0; r < th; r++)
      std::memcpy(out + r * side, from->row[y + r] + x,
                  (size_t)tw * sizeof(int));
  }
  return d.release();
}

void TileDelta::rect(int i, int *x, int *y, int *tw, int *th) const {
  // At a width of 130 there are 3 tiles across, so tile 5 starts at x = 128, y = 64 and is 2 wide.
  const int across = (w + side - 1) / side;
  *x = index[i] % across * side;
  *y = index[i] / across * side;
  *tw = std::min(side, w - *x);
  *th = std::min(side, h - *y);
}

// A second call on the same unchanged picture undoes the first.
void TileDelta::swap(Bitmap *bmp) {
  for (int i = 0; i < tiles(); i++) {
    int x, y, tw, th;
    rect(i, &x, &y, &tw, &th);
    int *stored = &pixels[(size_t)i * side * side];
    for (int r = 0; r < th; r++) {
      int *p = bmp->row[y + r] + x;
      std::swap_ranges(p, p + tw, stored + r * side);
    }
  }
}

void TileDelta::copyTiles(const Bitmap *src, Bitmap *dest) const {
  for (int i = 0; i < tiles(); i++) {
    int x, y, tw, th;
    rect(i, &x, &y, &tw, &th);
    for (int r = 0; r < th; r++)
      std::memcpy(dest->row[y + r] + x, src->row[y + r] + x,
                  (size_t)tw * sizeof(int));
  }
}

size_t TileDelta::bytes() const {
  return sizeof(*this) + index.capacity() * sizeof(int) +
         index.size() * side * side * sizeof(int);
}
