/*
 * Computes the pixels that the filter and colour effect tests expect. gaussian blurs in two passes
 * into a bitmap of the clip's size, from which gaussianBlur and unsharpMask then rewrite b;
 * sharpen and convolutionMatrix collect their output apart and copy it back at the end. The colour
 * rules map one packed colour to another, and saturate also needs cumulative counts and a factor
 * from its caller. Results are compared for equality, so the place of each truncating division and
 * cast is part of the rule.
 */
#ifndef PELMORA_TESTS_FX_REFERENCE_H
#define PELMORA_TESTS_FX_REFERENCE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "fx/ConvolutionMatrix.h"
#include "fx/Sharpen.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Gamma.h"
#include "raster/Pixel.h"

// The filters as their rules read, pixel by pixel through the clamping
// Bitmap::getpixel, with none of the fast paths: the reference the effects
// must match exactly. Each works on the clip rectangle of b in place.
namespace Reference {
inline const Gamma &gamma() {
  static const Gamma g;
  return g;
}

// The weights add up to 255, so a grey keeps its value exactly; other colours truncate, (200, 50,
// 50) giving 24150 / 255 = 94.
inline int lum(int c) {
  return (76 * getr(c) + 150 * getg(c) + 29 * getb(c)) / 255;
}

// The blurred colours of b's clip rectangle, in a bitmap of its size.
inline std::unique_ptr<Bitmap> gaussian(Bitmap &b, int radius) {
  // Radius 1 gives n = 5, c = 2, d = 2 and the weights 34, 154, 255, 154, 34. The radius must be
  // at least 1, since 0 makes d 0, and at most 126, since weight holds 256 entries.
  const int n = 2 * radius + 3, c = n / 2, d = c * c / 2;
  int weight[256], sum = 0;
  for (int i = 0; i < n; i++) {
    weight[i] = (int)(255 * std::exp(-(double)((i - c) * (i - c)) / d));
    sum += weight[i];
  }
  const int *fix = gamma().table_fix, *unfix = gamma().table_unfix;
  Bitmap t(b.clip_w, b.clip_h);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      int r = 0, g = 0, bl = 0, a = 0;
      for (int i = 0; i < n; i++) {
        const int p = b.getpixel(x - c + i, y);
        r += weight[i] * fix[getr(p)];
        g += weight[i] * fix[getg(p)];
        bl += weight[i] * fix[getb(p)];
        // Alpha is averaged as it is, without the gamma tables, so a flat alpha comes through
        // unchanged.
        a += weight[i] * geta(p);
      }
      // Each pass truncates back to 8 bits here, and the vertical pass starts from these colours.
      // Carrying the wider sums across would give other pixels.
      t.row[y - b.clip_top][x - b.clip_left] =
          makeRgba(unfix[r / sum], unfix[g / sum], unfix[bl / sum], a / sum);
    }
  auto q = std::make_unique<Bitmap>(b.clip_w, b.clip_h);
  for (int y = 0; y < t.h; y++)
    for (int x = 0; x < t.w; x++) {
      int r = 0, g = 0, bl = 0, a = 0;
      for (int i = 0; i < n; i++) {
        const int p = t.getpixel(x, y - c + i);
        r += weight[i] * fix[getr(p)];
        g += weight[i] * fix[getg(p)];
        bl += weight[i] * fix[getb(p)];
        a += weight[i] * geta(p);
      }
      q->row[y][x] =
          makeRgba(unfix[r / sum], unfix[g / sum], unfix[bl / sum], a / sum);
    }
  return q;
}

inline void gaussianBlur(Bitmap &b, int radius, int blend) {
  // The blur is complete before the first write, so changing b in place cannot feed back into it.
  auto q = gaussian(b, radius);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++)
      b.row[y][x] = Blend::trans(
          b.row[y][x], q->row[y - b.clip_top][x - b.clip_left], blend);
}

inline void unsharpMask(Bitmap &b, int radius, double amount, int threshold) {
  auto q = gaussian(b, radius);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      const int blurred = q->row[y - b.clip_top][x - b.clip_left];
      const int u = lum(blurred) - lum(b.row[y][x]);
      if (std::abs(u) >= threshold) {
        // Amount 1 gives the pixel's own luminance back, and more overshoots away from the blur:
        // blurred 100, own 120 and amount 1.5 give 100 + 30 = 130.
        const int v = std::clamp((int)(lum(blurred) - amount * u), 0, 255);
        b.row[y][x] = Blend::keepLum(blurred, v);
      }
    }
}

inline void sharpen(Bitmap &b, int amount) {
  const int t = (int)(255 - amount * 2.55);
  // Later pixels still read their neighbours from b, so the results wait here until every pixel is
  // done.
  Bitmap out(b.clip_w, b.clip_h);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      int v = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
          v += lum(b.getpixel(x + dx, y + dy)) *
               FilterMatrix::sharpen[dy + 1][dx + 1];
      const int e = b.getpixel(x, y);
      const int k = Blend::keepLum(e, std::clamp(v, 0, 255));
      out.row[y - b.clip_top][x - b.clip_left] = Blend::trans(e, k, t);
    }
  out.blit(&b, 0, 0, b.clip_left, b.clip_top, b.clip_w, b.clip_h);
}

inline void convolutionMatrix(Bitmap &b, int amount, int preset,
                              bool lum_only) {
  const int(*m)[3] = ConvolutionMatrix::preset_kernels[preset];
  const int d = ConvolutionMatrix::preset_divisors[preset];
  // The amount in percent becomes the share of the old pixel: 100 gives t = 0, 70 gives 76 and 1
  // gives 252.
  const int t = (int)(255 - amount * 2.55);
  Bitmap out(b.clip_w, b.clip_h);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      const int e = b.getpixel(x, y);
      int s[4] = {0, 0, 0, 0};
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          const int p = b.getpixel(x + dx, y + dy), w = m[dy + 1][dx + 1];
          s[0] += getr(p) * w;
          s[1] += getg(p) * w;
          s[2] += getb(p) * w;
          s[3] += lum(p) * w;
        }
      // The division truncates toward zero before the clamp. With lum_only, e is moved to the
      // filtered luminance; otherwise each channel is filtered by itself and e's alpha is kept.
      int k;
      if (lum_only)
        k = Blend::keepLum(e, std::clamp(s[3] / d, 0, 255));
      else
        k = makeRgba(std::clamp(s[0] / d, 0, 255), std::clamp(s[1] / d, 0, 255),
                     std::clamp(s[2] / d, 0, 255), geta(e));
      out.row[y - b.clip_top][x - b.clip_left] = Blend::trans(e, k, t);
    }
  out.blit(&b, 0, 0, b.clip_left, b.clip_top, b.clip_w, b.clip_h);
}

// The per-pixel rules of the colour effects that the program evaluates
// run by run through fx/ColorRows.
inline int rotateHue(int c, int angle, bool preserve) {
  int h, s, v, r, g, bl;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  // Hues run from 0 to 1535. An angle of 359 adds 1535, so for 0 to 359 degrees the sum is at most
  // 3070 and one subtraction brings it back into range.
  h += (int)(angle * 4.277);
  if (h > 1535)
    h -= 1536;
  Blend::hsvToRgb(h, s, v, &r, &g, &bl);
  const int q = makeRgba(r, g, bl, geta(c));
  return preserve ? Blend::keepLum(q, lum(c)) : q;
}

inline int correctionMatrix(int c) {
  const int r = getr(c), g = getg(c), bl = getb(c);
  // Each row is divided by the sum of its weights, 13 and 7, so a grey passes through the matrix
  // unchanged.
  return Blend::keepLum(
      makeRgba(r, (4 * r + 8 * g + bl) / 13, (r + 2 * g + 4 * bl) / 7, geta(c)),
      lum(c));
}

inline int colorize(int c, int paint) {
  int hp, sp, vp, h, s1, v, r, g, bl;
  Blend::rgbToHsv(getr(paint), getg(paint), getb(paint), &hp, &sp, &vp);
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s1, &v);
  // The floor lets a grey pixel take on colour, and it keeps the divisor below above 0 when the
  // paint is grey too.
  if (s1 < 64)
    s1 = 64;
  // Hue and value come from the paint. The mixed saturation is below both inputs unless the
  // paint's is 0: 64 with 255 gives 16320 / 319 = 51, and a grey paint gives 0.
  Blend::hsvToRgb(hp, s1 * sp / (s1 + sp), vp, &r, &g, &bl);
  return Blend::colorize(c, makeRgba(r, g, bl, geta(c)), 0);
}

// cdf and factor as Saturate builds them over the whole picture.
// cdf[s]: how many pixels of b's clip rectangle have a saturation of at
// most s, counted one pixel at a time.
inline void saturationCdf(const Bitmap &b, int cdf[256]) {
  std::fill(cdf, cdf + 256, 0);
  for (int y = b.clip_top; y <= b.clip_bottom; y++)
    for (int x = b.clip_left; x <= b.clip_right; x++) {
      const int c = b.row[y][x];
      int h, s, v;
      Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
      cdf[s]++;
    }
  // The running sum turns counts into cumulative ones, so cdf[255] ends as the number of pixels in
  // the clip rectangle.
  for (int s = 1; s < 256; s++)
    cdf[s] += cdf[s - 1];
}

inline int saturate(int c, const int *cdf, double factor) {
  int h, s, v, r, g, bl;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  // A grey has no hue of its own, and its count in cdf[0] could otherwise raise its saturation and
  // tint it.
  if (s == 0)
    return c;
  // The new saturation is the pixel's rank: a count of 2 with a factor of 63.75 gives 127. It is
  // never allowed below the old one.
  int s2 = (int)(cdf[s] * factor);
  if (s2 < s)
    s2 = s;
  Blend::hsvToRgb(h, s2, v, &r, &g, &bl);
  const int k = Blend::keepLum(makeRgba(r, g, bl, geta(c)), lum(c));
  // The stronger the new saturation, the less of c remains; at 255 the transparency is 0.
  return Blend::trans(c, k, 255 - s2);
}
} // namespace Reference

#endif
