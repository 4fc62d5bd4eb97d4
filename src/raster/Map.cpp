/*
 * Keeps a byte mask in one contiguous block reached through a table of row pointers, with
 * bounds-checked access to single cells.
 */
#include "raster/Map.h"

#include <cstring>

#include "raster/Memory.h"

Map::Map(int width, int height) {
  // Sizes below 1 become 1, so 0 x 5 gives a 1 x 5 map.
  w = width < 1 ? 1 : width;
  h = height < 1 ? 1 : height;
  // The row table first: should the cells then not fit, it is not left
  // behind.
  row = new unsigned char *[h];
  try {
    data = (unsigned char *)Memory::allocate((size_t)w * (size_t)h);
  } catch (...) {
    delete[] row;
    throw;
  }
  for (int y = 0; y < h; y++)
    row[y] = data + (size_t)y * (size_t)w;
  thick = 0;
}

Map::~Map() {
  delete[] row;
  // The size is recomputed here, so w and h must not change after construction.
  Memory::release(data, (size_t)w * (size_t)h);
}

void Map::clear(int c) {
  std::memset(data, c & 0xff, (size_t)w * (size_t)h);
}

void Map::setpixel(const int &x, const int &y, const int &c) {
  if (x >= 0 && x < w && y >= 0 && y < h)
    row[y][x] = (unsigned char)c;
}

int Map::getpixel(const int &x, const int &y) {
  if (x >= 0 && x < w && y >= 0 && y < h)
    return row[y][x];
  return 0;
}
