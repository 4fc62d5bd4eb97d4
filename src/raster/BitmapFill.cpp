#include "raster/Bitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "raster/Blend.h"
#include "raster/BlendMix.h"
#include "raster/Map.h"
#include "raster/Pixel.h"

// Soft-edged scanline flood fill.
//
// A pixel matches when its colour distance from the old colour,
// (int)(0.5 * sqrt(dr^2 + dg^2 + db^2 + da^2)), is at most the range; a
// matching pixel is filled with transparency (int)(dist * (256 / (range + 1)))
// in single precision. The fill first finds the four-connected region of
// matching pixels inside the clip rectangle, recording each pixel's
// transparency in a mask where 255 means "not filled", then blends the mask
// into the image in one pass.
//
// A filled pixel never matches again, so each pixel is filled at most once even
// when the new colour is within range of the old. Matching therefore depends
// only on a pixel's own, unchanged colour and the mask: the region is read
// straight from the image, with no marked working copy, and which pixels are
// filled does not depend on the order in which runs are visited. That leaves
// the order free: a run is filled as soon as it is found, so each pixel's
// distance is computed once.

namespace {
// A run already filled in row y, columns x1 to x2, found from the row dir
// above (-1) or below (+1) it, 0 for the seed.
struct Run {
  int x1, x2, y, dir;
};

// Pending runs, grown as a region needs and kept from one fill to the next.
// One array, so that running out of memory while it grows leaves it whole.
std::vector<Run> stack;
int sp = 0;

// Per fill: the mask value of each squared distance that matches.
std::vector<unsigned char> mask_of_square;

void push(int x1, int x2, int y, int dir) {
  if (sp == (int)stack.size())
    stack.resize(std::max<size_t>(4096, stack.size() * 2));
  stack[sp++] = {x1, x2, y, dir};
}

// Fills mask_of_square for the range and returns the largest squared distance
// that matches. The distance only grows with its square, so the matching
// squares are exactly 0 to that limit.
int buildMaskTable(int range) {
  const float step = 256.0f / (float)((long long)range + 1);
  mask_of_square.clear();
  for (int sq = 0; sq <= 4 * 255 * 255; sq++) {
    const int dist = (int)(0.5 * std::sqrt((double)sq));
    if (dist > range)
      break;
    mask_of_square.push_back((unsigned char)(int)((float)dist * step));
  }
  return (int)mask_of_square.size() - 1;
}

struct Matcher {
  int r, g, b, a;
  int limit;
  const unsigned char *mask_of_square;

  int squareDistance(int c) const {
    const int dr = getr(c) - r;
    const int dg = getg(c) - g;
    const int db = getb(c) - b;
    const int da = geta(c) - a;
    return dr * dr + dg * dg + db * db + da * da;
  }

  // The mask value of pixel c if it matches and m, its mask cell, is not
  // filled yet; otherwise -1. With a range under 255 every accepted distance
  // maps below 255, so a filled cell is never mistaken for an empty one.
  int operator()(int c, unsigned char m) const {
    if (m != 255)
      return -1;
    const int sq = squareDistance(c);
    return sq <= limit ? mask_of_square[sq] : -1;
  }
};

// Fills and queues every run of matching pixels of row y (pixels p, mask m)
// between columns x1 and x2, found from the row -dir away.
void scan(const int *p, unsigned char *m, int y, int dir, int x1, int x2,
          const Matcher match) {
  for (int x = x1; x <= x2; x++) {
    int t = match(p[x], m[x]);
    if (t < 0)
      continue;
    const int start = x;
    do {
      m[x++] = (unsigned char)t;
    } while (x <= x2 && (t = match(p[x], m[x])) >= 0);
    push(start, x - 1, y, dir);
  }
}

// One 8-byte group of the mask in one load, to skip unfilled groups quickly.
inline uint64_t maskGroup(const unsigned char *m) {
  uint64_t v;
  std::memcpy(&v, m, sizeof v);
  return v;
}

// The final pass: blends the colour c into every pixel of the rectangle whose
// mask value is below 255, row by row, with that value as transparency. mix
// blends one pixel. Groups of eight unfilled pixels are skipped; any other
// group of eight goes to mix8, which blends each pixel at its own
// transparency and must leave the unfilled ones (255) among them as they are.
template <typename Mix, typename Mix8>
void blendMask(Bitmap &b, const Map &mask, int x1, int y1, int x2, int y2,
               int c, Mix mix, Mix8 mix8) {
  const uint64_t unfilled = ~(uint64_t)0;
  for (int y = y1; y <= y2; y++) {
    int *p = b.row[y];
    const unsigned char *m = mask.row[y];
    int x = x1;
    for (; x + 8 <= x2 + 1; x += 8) {
      const uint64_t group = maskGroup(m + x);
      if (group != unfilled)
        mix8(p + x, c, m + x, group);
    }
    for (; x <= x2; x++)
      if (m[x] != 255)
        p[x] = mix(p[x], c, m[x]);
  }
}
} // namespace

void Bitmap::fill(int x, int y, int new_color, int old_color, int range) {
  if (new_color == old_color || range < 0)
    return;
  // A seed outside the clip rectangle could only reach the picture through
  // the border, which the fill must never cross.
  if (!inClip(x, y))
    return;

  const Matcher match = {getr(old_color),       getg(old_color),
                         getb(old_color),       geta(old_color),
                         buildMaskTable(range), mask_of_square.data()};
  Map mask(w, h);
  mask.clear(255);
  // Bounding box of the filled pixels.
  int x_min = clip_left, x_max = clip_right;
  int y_min = clip_top, y_max = clip_bottom;

  if (range >= 255) {
    // Every colour lies within range, so the region is the whole clip
    // rectangle.
    for (int j = clip_top; j <= clip_bottom; j++) {
      const int *p = row[j];
      unsigned char *m = mask.row[j];
      for (int i = clip_left; i <= clip_right; i++)
        m[i] = match.mask_of_square[match.squareDistance(p[i])];
    }
  } else {
    // The walk starts at the seed, or just right of it when the seed itself
    // does not match.
    int start = x;
    int t = match(row[y][start], mask.row[y][start]);
    if (t < 0 && start < clip_right) {
      start++;
      t = match(row[y][start], mask.row[y][start]);
    }
    if (t < 0)
      return;
    mask.row[y][start] = (unsigned char)t;

    x_min = y_min = INT_MAX;
    x_max = y_max = INT_MIN;
    sp = 0;
    push(start, start, y, 0);
    while (sp > 0) {
      const Run run = stack[--sp];
      const int x1 = run.x1, x2 = run.x2, j = run.y, dir = run.dir;
      const int *p = row[j];
      unsigned char *m = mask.row[j];
      int left = x1, right = x2;
      while (left > clip_left && (t = match(p[left - 1], m[left - 1])) >= 0)
        m[--left] = (unsigned char)t;
      while (right < clip_right && (t = match(p[right + 1], m[right + 1])) >= 0)
        m[++right] = (unsigned char)t;
      x_min = std::min(x_min, left);
      x_max = std::max(x_max, right);
      y_min = std::min(y_min, j);
      y_max = std::max(y_max, j);

      // Over the run it was found from, the neighbouring row is filled
      // already: there only the parts the walks added can reach new pixels.
      for (int d = -1; d <= 1; d += 2) {
        const int n = j + d;
        if (n < clip_top || n > clip_bottom)
          continue;
        if (n == j - dir) {
          scan(row[n], mask.row[n], n, d, left, x1 - 1, match);
          scan(row[n], mask.row[n], n, d, x2 + 1, right, match);
        } else {
          scan(row[n], mask.row[n], n, d, left, right, match);
        }
      }
    }
  }

  // Pixels outside the region's bounding box all keep mask 255, so the pass
  // over the clip rectangle only needs to visit the box, in the same order.
  // Normal, the fill tool's mode, is done inline: an exact match (mask 0)
  // takes the new colour itself.
  const Blend::Function blend = Blend::current_blend;
  if (blend == Blend::trans) {
    blendMask(
        *this, mask, x_min, y_min, x_max, y_max, new_color,
        [](int c1, int c2, int t) { return blendMixRgba(c1, c2, t); },
        [](int *p, int c, const unsigned char *t, uint64_t group) {
          if (group == 0)
            std::fill(p, p + 8, c);
          else
            blendMixRgba8(p, c, t);
        });
  } else {
    auto mix = [blend](int c1, int c2, int t) { return blend(c1, c2, t); };
    blendMask(*this, mask, x_min, y_min, x_max, y_max, new_color, mix,
              [mix](int *p, int c, const unsigned char *t, uint64_t) {
                for (int k = 0; k < 8; k++)
                  if (t[k] != 255)
                    p[k] = mix(p[k], c, t[k]);
              });
  }
}
