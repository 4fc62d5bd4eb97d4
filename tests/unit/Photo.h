#ifndef PELMORA_TESTS_PHOTO_H
#define PELMORA_TESTS_PHOTO_H

#include <algorithm>
#include <cmath>

#include "TestUtil.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// A small stand-in for a photograph, from a fixed seed: smooth light and
// shade, slowly changing tints whose strength is `tint`, and a little grain.
// The channels move together as in a real picture, so a weak tint keeps the
// colours in few 32-cubes and a strong one spreads them over many. The
// bitmap has the project's border.
inline Bitmap *photo(int w, int h, unsigned seed, int tint) {
  TestRandom rnd(seed);
  float phase[8];
  for (float &p : phase)
    p = (float)(rnd.next() % 6283) / 1000;
  Bitmap *b = new Bitmap(w, h, 64);
  for (int y = 0; y < h; y++) {
    int *p = b->row[b->clip_top + y] + b->clip_left;
    for (int x = 0; x < w; x++) {
      const float u = (float)x / w, v = (float)y / h;
      const float light =
          125 + 70 * std::sin(5 * u + phase[0]) * std::cos(4 * v + phase[1]) +
          25 * std::sin(17 * (u + v) + phase[2]);
      const float cr = tint * std::sin(9 * u - 7 * v + phase[3]) +
                       tint / 3.0f * std::sin(11 * v + phase[4]);
      const float cb = tint * std::cos(8 * u + 10 * v + phase[5]) +
                       tint / 3.0f * std::cos(13 * u + phase[6]);
      const int grain = (int)(rnd.next() % 9) - 4;
      auto ch = [grain](float f) { return std::clamp((int)f + grain, 0, 255); };
      p[x] = makeRgb(ch(light + cr), ch(light - (cr + cb) / 2), ch(light + cb));
    }
  }
  return b;
}

#endif
