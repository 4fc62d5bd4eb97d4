/*
 * Reduces the clip area of a bitmap to a palette of n colours by repeated pairwise merging. One
 * pass over the pixels fills a histogram and finds the brightest and darkest colours; the
 * histogram becomes weighted records, and the cheapest pair merges until at most n remain. The
 * survivors are sorted, stretched if too few, and the table is filled last. Floats round, so the
 * order of sums and merges is part of the result.
 */
#ifndef PELMORA_TESTS_QUANTIZE_REFERENCE_H
#define PELMORA_TESTS_QUANTIZE_REFERENCE_H

#include <algorithm>
#include <vector>

#include "palette/Octree.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// Palette generation written down plainly, loop for loop: the histogram in
// an octree, every one of the 16,777,216 colours read when the records are
// made, and every active pair scanned for every merge. Quantize::pca must
// give exactly the same palette.
inline void referencePca(Bitmap *bmp, Palette *pal, int n) {
  Octree hist;
  bool grid[512] = {};
  const float unit = 1.0f / (float)(bmp->clip_w * bmp->clip_h);
  int distinct = 0;
  // Both start from the first pixel.
  int bright = bmp->row[bmp->clip_top][bmp->clip_left], dark = bright;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int c = bmp->row[y][x];
      const int r = getr(c), g = getg(c), b = getb(c);
      const float v = hist.read(r, g, b);
      // Weights are shares of the picture, so a reading below one pixel's share means a new
      // colour.
      if (v < unit)
        distinct++;
      hist.write(r, g, b, v + unit);
      grid[r / 32 + 8 * (g / 32) + 64 * (b / 32)] = true;
      if (getl(c) > getl(bright))
        bright = c;
      if (getl(c) < getl(dark))
        dark = c;
    }
  // Replaces the pixel share by 1, about the weight of the whole picture, so light partners hardly
  // move these two colours.
  hist.write(getr(bright), getg(bright), getb(bright), 1.0f);
  hist.write(getr(dark), getg(dark), getb(dark), 1.0f);

  int m = 0;
  for (bool occupied : grid)
    m += occupied;
  // Boxes of 32 give at most 8 x 8 x 8 = 512 records, boxes of 16 at most 4096; the cost triangle
  // is sized by these limits.
  const int size = m > 255 ? 32 : 16;
  const int slots = m > 255 ? 512 : 4096;

  struct Record {
    float r, g, b, weight;
    bool active;
  };
  std::vector<Record> rec;
  // When n covers all distinct colours, each becomes its own record and nothing needs merging.
  if (n < distinct) {
    for (int bb = 0; bb < 256; bb += size)
      for (int gb = 0; gb < 256; gb += size)
        for (int rb = 0; rb < 256; rb += size) {
          float sh = 0, sr = 0, sg = 0, sb = 0;
          for (int b = bb; b < bb + size; b++)
            for (int g = gb; g < gb + size; g++)
              for (int r = rb; r < rb + size; r++) {
                const float h = hist.read(r, g, b);
                sh += h;
                sr += h * r;
                sg += h * g;
                sb += h * b;
              }
          if (sh > 0)
            rec.push_back({sr / sh, sg / sh, sb / sh, sh, true});
        }
  } else {
    for (int b = 0; b < 256; b++)
      for (int g = 0; g < 256; g++)
        for (int r = 0; r < 256; r++) {
          const float h = hist.read(r, g, b);
          if (h > 0)
            rec.push_back({(float)r, (float)g, (float)b, h, true});
        }
  }
  const int j = (int)rec.size();
  const int target = std::min(n, j);

  std::vector<float> cost((size_t)slots * (slots + 1) / 2);
  auto at = [&](int i, int k) -> float & {
    return cost[(size_t)i * (i + 1) / 2 + k];
  };
  // Grows with the squared distance and with both weights: 1 and 0.25 at distance 10 cost 0.2 *
  // 100 = 20.
  auto pairCost = [&](int i, int k) {
    const Record &a = rec[i], &c = rec[k];
    const float dr = a.r - c.r, dg = a.g - c.g, db = a.b - c.b;
    return (a.weight * c.weight / (a.weight + c.weight)) *
           (dr * dr + dg * dg + db * db);
  };
  for (int i = 0; i < j; i++)
    for (int k = 0; k < i; k++)
      at(i, k) = pairCost(i, k);

  int active = j;
  while (active > target) {
    float best = 999999;
    int bi = 0, bk = 0;
    for (int i = 0; i < j; i++) {
      if (!rec[i].active)
        continue;
      for (int k = 0; k < i; k++) {
        if (!rec[k].active)
          continue;
        // Strictly less, so among equal costs the first pair in scan order merges.
        if (at(i, k) < best) {
          best = at(i, k);
          bi = i;
          bk = k;
        }
      }
    }
    // The lower index survives. Weights 0.5 and 0.25 with reds 100 and 40 give red 80; the weight
    // changes last because the means need the old one.
    Record &keep = rec[bk], &gone = rec[bi];
    const float scale = 1.0f / (keep.weight + gone.weight);
    keep.r = (keep.weight * keep.r + gone.weight * gone.r) * scale;
    keep.g = (keep.weight * keep.g + gone.weight * gone.g) * scale;
    keep.b = (keep.weight * keep.b + gone.weight * gone.b) * scale;
    keep.weight = keep.weight + gone.weight;
    gone.active = false;
    // Only costs that involve the kept record have changed.
    for (int i = 0; i < j; i++) {
      if (!rec[i].active || i == bk)
        continue;
      if (i < bk)
        at(bk, i) = pairCost(bk, i);
      else
        at(i, bk) = pairCost(i, bk);
    }
    active--;
  }

  pal->max = 0;
  for (const Record &r : rec)
    if (r.active)
      pal->data[pal->max++] = makeRgb((int)r.r, (int)r.g, (int)r.b);
  pal->sort();
  if (pal->max != n) {
    const int mm = pal->max;
    const std::vector<int> src(pal->data, pal->data + mm);
    for (int l = 0; l < n; l++) {
      // Spreads n entries evenly over mm sorted colours: black and white to 16 put entry 5 at
      // 5/15, grey 85. The last entry and a lone colour take the else branch, as src[i + 1] would
      // lie past the end.
      const double pos = (double)l * (mm - 1) / (n - 1);
      const int i = (int)pos;
      int lower, upper;
      double f;
      if (i < mm - 1) {
        lower = src[i];
        upper = src[i + 1];
        f = pos - i;
      } else {
        lower = upper = src[mm - 1];
        f = pos - (mm - 1);
      }
      auto mix = [f](int a, int b) { return (int)((1 - f) * a + f * b); };
      pal->data[l] =
          makeRgb(mix(getr(lower), getr(upper)), mix(getg(lower), getg(upper)),
                  mix(getb(lower), getb(upper)));
    }
    pal->max = n;
  }
  pal->fillTable();
}

#endif
