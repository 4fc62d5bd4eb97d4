#ifndef PELMORA_BENCH_FILL_PICTURE_H
#define PELMORA_BENCH_FILL_PICTURE_H

#include <cstdint>

#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// A deterministic stand-in for a photograph, shared by the fill benchmark and
// the helper that hands the same picture to ImageMagick: per channel, smooth
// value noise over three scales plus a little per-pixel grain, opaque. A
// fill within a moderate range from the centre spreads over a large, ragged
// region whose edge follows the noise.
namespace FillPicture {
const int size = 4096;
const int seed_x = size / 2;
const int seed_y = size / 2;
// The flat picture's single colour.
const int flat_color = (int)0xff808080;

inline uint32_t hash(uint32_t x, uint32_t y, uint32_t salt) {
  uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ salt * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// Lattice values 0..255 every cell pixels, blended with smoothstep weights in
// 8-bit fixed point.
inline int noise(int x, int y, int cell, uint32_t salt) {
  const int ix = x / cell, iy = y / cell;
  const int fx = (x % cell) * 256 / cell, fy = (y % cell) * 256 / cell;
  const int sx = fx * fx * (768 - 2 * fx) >> 16;
  const int sy = fy * fy * (768 - 2 * fy) >> 16;
  const int v00 = hash(ix, iy, salt) & 255;
  const int v10 = hash(ix + 1, iy, salt) & 255;
  const int v01 = hash(ix, iy + 1, salt) & 255;
  const int v11 = hash(ix + 1, iy + 1, salt) & 255;
  const int top = v00 * 256 + (v10 - v00) * sx;
  const int bottom = v01 * 256 + (v11 - v01) * sx;
  return (top * 256 + (bottom - top) * sy) >> 16;
}

// Three scales of noise at three quarters of full contrast around mid-grey,
// and grain of -3 to 3.
inline int channel(int x, int y, uint32_t salt) {
  const int smooth =
      (noise(x, y, 512, salt) * 10 + noise(x, y, 96, salt + 1) * 4 +
       noise(x, y, 12, salt + 2) * 2) /
      16;
  const int v =
      128 + (smooth - 128) * 3 / 4 + (int)(hash(x, y, salt + 3) % 7) - 3;
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

inline int pixel(int x, int y) {
  return makeRgb(channel(x, y, 1), channel(x, y, 11), channel(x, y, 21));
}

// Paints the picture into the clip rectangle of b, which should be size by
// size.
inline void paint(Bitmap &b) {
  for (int y = 0; y < b.clip_h; y++) {
    int *p = b.row[b.clip_top + y] + b.clip_left;
    for (int x = 0; x < b.clip_w; x++)
      p[x] = pixel(x, y);
  }
}
} // namespace FillPicture

#endif
