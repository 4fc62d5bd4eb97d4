/*
 * Paints a coverage map through a caller's paint function. solid and antialiased only read the
 * coverage; airbrush and watercolor cut it to one bit per cell and peel or grow the shape in 2 x 2
 * blocks, pass by pass; gaussian blurs it in place and ends in antialiased. Paint calls and random
 * draws come in a fixed order, so moving one changes what follows.
 */
#ifndef PELMORA_TESTS_RENDER_REFERENCE_H
#define PELMORA_TESTS_RENDER_REFERENCE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/Map.h"

// The paint modes as plain loops over the whole rectangle, every block of
// every pass visited: the reference the renderer is checked against, pixel
// for pixel and draw for draw (Fine Airbrush has its own reference, in
// FineAirbrushReference.h). paint(x, y, t) writes a cell, rnd() is the
// generator. The rectangle is the one the renderer works on, already widened
// and clipped.
namespace RenderReference {
struct Rect {
  int x1, y1, x2, y2;
};

struct Peel {
  // Cuts the four cells to their lowest bit in place, so even coverage such as 254 counts as
  // empty. Top left weighs 1, top right 2, bottom left 4, bottom right 8.
  static int read(unsigned char *top, unsigned char *bottom, int x) {
    top[x] &= 1;
    top[x + 1] &= 1;
    bottom[x] &= 1;
    bottom[x + 1] &= 1;
    return top[x] | top[x + 1] << 1 | bottom[x] << 2 | bottom[x + 1] << 3;
  }
  static void write(unsigned char *top, unsigned char *bottom, int x,
                    int code) {
    top[x] = code & 1;
    top[x + 1] = (code >> 1) & 1;
    bottom[x] = (code >> 2) & 1;
    bottom[x + 1] = (code >> 3) & 1;
  }
  template <class P> static void cells(int x, int y, int changed, P &paint) {
    if (changed & 1)
      paint(x, y);
    if (changed & 2)
      paint(x + 1, y);
    if (changed & 4)
      paint(x, y + 1);
    if (changed & 8)
      paint(x + 1, y + 1);
  }
};

template <class P> void solid(Map &map, Rect r, int trans, P paint) {
  for (int y = r.y1; y <= r.y2; y++)
    for (int x = r.x1; x <= r.x2; x++)
      if (map.row[y][x])
        paint(x, y, trans);
}

template <class P> void antialiased(Map &map, Rect r, int trans, P paint) {
  for (int y = r.y1; y <= r.y2; y++)
    for (int x = r.x1; x <= r.x2; x++) {
      const int v = map.row[y][x];
      // Full coverage gives trans and thinner coverage moves towards 255: with trans 90, coverage
      // 128 gives 90 + 127 * 165 / 255 = 172.
      if (v)
        paint(x, y, trans + (255 - v) * (255 - trans) / 255);
    }
}

// Coarse Airbrush, with grain Chalk.
template <class P, class R>
void airbrush(Map &map, Rect r, int trans, int edge, bool grain, P paint,
              R &rnd) {
  const int n = 3 << edge;
  const float step = (float)(255 - trans) / (float)(n / 2 + 1);
  float u = 255;
  bool seen = false;
  for (int pass = 0; pass < n; pass++) {
    const int t = (int)u;
    auto peeled = [&](int x, int y) {
      paint(x, y, grain ? std::clamp(t + (rnd() & 63) - 32, 0, 255) : t);
    };
    // Every other pass shifts the blocks by one cell; on one fixed grid a full block would never
    // peel.
    const int p = pass % 2;
    for (int y = r.y1 + p; y < r.y2; y += 2)
      for (int x = r.x1 + p; x < r.x2; x += 2) {
        unsigned char *top = map.row[y], *bottom = map.row[y + 1];
        const int code = Peel::read(top, bottom, x);
        if (code)
          seen = true;
        if (code == 0 || code == 15)
          continue;
        // Three covered cells keep the one opposite the gap: code 7 lacks the bottom right, keeps
        // the top left and paints the other two.
        const int keep = code == 7    ? 1
                         : code == 11 ? 2
                         : code == 13 ? 4
                         : code == 14 ? 8
                                      : 0;
        Peel::write(top, bottom, x, keep);
        Peel::cells(x, y, code & ~keep, peeled);
      }
    if (!seen)
      return;
    u -= step;
    // Once the ramp falls below trans, the rest of the shape is filled at trans. With edge 0 and
    // trans 90, the passes before this paint at 255, 172 and 90.
    if (trans > u) {
      for (int y = r.y1; y <= r.y2; y++)
        for (int x = r.x1; x <= r.x2; x++)
          if (map.row[y][x] & 1)
            paint(x, y,
                  grain ? std::clamp(trans + (rnd() & 63) - 32, 0, 255)
                        : trans);
      return;
    }
  }
}

template <class P, class R>
void watercolor(Map &map, Rect r, int trans, int edge, P paint, R &rnd) {
  solid(map, r, trans, paint);
  const int n = 3 << edge;
  const float step = (float)(255 - trans) / (float)(n / 2 + 1);
  float u = (float)trans;
  int q = 0;
  bool seen = false;
  for (int pass = 0; pass < n; pass++) {
    q++;
    const int t = (int)u;
    auto grown = [&](int x, int y) { paint(x, y, t); };
    for (int y = r.y1 + (q & 1); y < r.y2 - 1; y += 2)
      for (int x = r.x1 + (q & 1); x < r.x2 - 1; x += 2) {
        // One block in four, on average, drops a row, so the row loop stops early enough that top
        // + 1 stays within y2.
        const int top = (rnd() & 3) == 0 ? y + 1 : y;
        unsigned char *r0 = map.row[top], *r1 = map.row[top + 1];
        const int code = Peel::read(r0, r1, x);
        if (code)
          seen = true;
        int next = code;
        if (code == 1)
          next = 7;
        else if (code == 2)
          next = 11;
        else if (code == 4)
          next = 13;
        else if (code == 8)
          next = 14;
        else if (code != 0 && code != 15)
          next = 15;
        // The draw stands first in the test, so every block takes two draws, even an empty one.
        // Lowering q flips the column offset for the rows still to come in this pass and the
        // parity of the next.
        if ((rnd() & 15) == 0 && (next & 1)) {
          next = 15;
          q--;
        }
        Peel::write(r0, r1, x, next);
        Peel::cells(x, top, next & ~code, grown);
      }
    if (!seen)
      return;
    u += step;
    if (u > 255)
      return;
  }
}

template <class P>
void gaussian(Map &map, Rect r, int trans, int edge, P paint) {
  const int n = (edge + 2) * (edge + 2) + 1;
  const int g = n / 2;
  // The division is in whole numbers. Edge 0 gives n = 5, g = 2, s = 2 and weights 34, 154, 255,
  // 154, 34, which sum to 631.
  const double s = (g * g) / 2;
  std::vector<int> k(n);
  int sum = 0;
  for (int i = 0; i < n; i++) {
    k[i] = (int)(std::exp(-(double)((i - g) * (i - g)) / s) * 255);
    sum += k[i];
  }
  const int width = r.x2 - r.x1 + 1, height = r.y2 - r.y1 + 1;
  std::vector<int> temp((size_t)width * height);
  for (int y = r.y1; y <= r.y2; y++)
    for (int x = r.x1; x <= r.x2; x++) {
      int acc = 0;
      for (int i = 0; i < n; i++) {
        const int sx = x - g + i;
        // Columns outside the rectangle still count here, while the second pass sees only its
        // rows. Samples left out add nothing but sum stays whole, so coverage fades at these
        // limits.
        if (sx >= 0 && sx < map.w)
          acc += map.row[y][sx] * k[i];
      }
      temp[(size_t)(y - r.y1) * width + x - r.x1] = acc / sum;
    }
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      int acc = 0;
      for (int i = 0; i < n; i++) {
        const int sy = y - g + i;
        if (sy >= 0 && sy < height)
          acc += temp[(size_t)sy * width + x] * k[i];
      }
      // The map can be overwritten now because this pass reads only temp.
      map.row[r.y1 + y][r.x1 + x] = (unsigned char)(acc / sum);
    }
  antialiased(map, r, trans, paint);
}

} // namespace RenderReference

#endif
