#include "paint/TileDelta.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "raster/Bitmap.h"

TileDelta *TileDelta::between(const Bitmap *from, const Bitmap *to) {
  const int w = from->w, h = from->h;
  const int across = (w + side - 1) / side, down = (h + side - 1) / side;
  int *index = (int *)std::malloc(sizeof(int) * (size_t)across * down);
  unsigned char *changed = (unsigned char *)std::malloc((size_t)across);
  TileDelta *d = new (std::nothrow) TileDelta;
  if (!index || !changed || !d) {
    std::free(index);
    std::free(changed);
    delete d;
    return nullptr;
  }

  // One band of tiles at a time, row by row, so that both pictures are read
  // once and in order; most rows of a small change are equal as a whole.
  int count = 0;
  for (int ty = 0; ty < down; ty++) {
    std::memset(changed, 0, (size_t)across);
    const int y2 = std::min(h, (ty + 1) * side);
    for (int y = ty * side; y < y2; y++) {
      const int *a = from->row[y], *b = to->row[y];
      if (std::memcmp(a, b, (size_t)w * sizeof(int)) == 0)
        continue;
      for (int tx = 0; tx < across; tx++) {
        if (changed[tx])
          continue;
        const int x = tx * side;
        changed[tx] =
            std::memcmp(a + x, b + x,
                        (size_t)std::min(side, w - x) * sizeof(int)) != 0;
      }
    }
    for (int tx = 0; tx < across; tx++)
      if (changed[tx])
        index[count++] = ty * across + tx;
  }
  std::free(changed);

  d->w = w;
  d->h = h;
  d->count = count;
  // Shrinking a block never fails in practice; if it did, the larger block
  // serves as well.
  if (int *fitted = (int *)std::realloc(index, sizeof(int) * (count + 1)))
    index = fitted;
  d->index = index;
  if (count) {
    d->pixels = (int *)std::malloc((size_t)count * side * side * sizeof(int));
    if (!d->pixels) {
      delete d;
      return nullptr;
    }
  }
  for (int i = 0; i < count; i++) {
    int x, y, tw, th;
    d->rect(i, &x, &y, &tw, &th);
    int *out = d->pixels + (size_t)i * side * side;
    for (int r = 0; r < th; r++)
      std::memcpy(out + r * side, from->row[y + r] + x,
                  (size_t)tw * sizeof(int));
  }
  return d;
}

TileDelta::~TileDelta() {
  std::free(index);
  std::free(pixels);
}

void TileDelta::rect(int i, int *x, int *y, int *tw, int *th) const {
  const int across = (w + side - 1) / side;
  *x = index[i] % across * side;
  *y = index[i] / across * side;
  *tw = std::min(side, w - *x);
  *th = std::min(side, h - *y);
}

void TileDelta::swap(Bitmap *bmp) {
  for (int i = 0; i < count; i++) {
    int x, y, tw, th;
    rect(i, &x, &y, &tw, &th);
    int *stored = pixels + (size_t)i * side * side;
    for (int r = 0; r < th; r++) {
      int *p = bmp->row[y + r] + x;
      std::swap_ranges(p, p + tw, stored + r * side);
    }
  }
}

void TileDelta::copyTiles(const Bitmap *src, Bitmap *dest) const {
  for (int i = 0; i < count; i++) {
    int x, y, tw, th;
    rect(i, &x, &y, &tw, &th);
    for (int r = 0; r < th; r++)
      std::memcpy(dest->row[y + r] + x, src->row[y + r] + x,
                  (size_t)tw * sizeof(int));
  }
}

size_t TileDelta::bytes() const {
  return sizeof(*this) + sizeof(int) * (size_t)(count + 1) +
         (size_t)count * side * side * sizeof(int);
}
