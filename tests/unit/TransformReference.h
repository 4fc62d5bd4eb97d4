/*
 * Computes the expected pictures for scaling and rotation with simple nested loops on the calling
 * thread. Both functions leave the source unchanged and return a new Bitmap that the caller must
 * delete. Float expressions and truncating casts are part of the expected result, so rearranging
 * them can change pixels or the canvas size.
 */
#ifndef PELMORA_TESTS_TRANSFORM_REFERENCE_H
#define PELMORA_TESTS_TRANSFORM_REFERENCE_H

#include <cmath>

#include "raster/Bitmap.h"
#include "raster/Gamma.h"
#include "raster/Pixel.h"

// The rules of Scale and Rotate written out plainly, pixel by pixel, as the
// reference the transforms' faster walks must match exactly.

// Bilinear in linear light from the picture of src onto a new picture of
// w by h with src's border.
inline Bitmap *referenceScale(const Bitmap &src, int w, int h, bool wrap) {
  static const Gamma gamma;
  const int *fix = gamma.table_fix, *unfix = gamma.table_unfix;
  const int b = src.overscroll, sw = src.clip_w, sh = src.clip_h;
  Bitmap *dest = new Bitmap(w, h, b);
  const float ry = (float)sh / (float)h, rx = (float)sw / (float)w;
  for (int i = 0; i < h; i++) {
    const float fy = i * ry;
    const int y0 = (int)fy;
    const float dy = fy - y0;
    const int y1 = y0 + 1 < sh ? y0 + 1 : wrap ? 0 : y0;
    for (int j = 0; j < w; j++) {
      const float fx = j * rx;
      const int x0 = (int)fx;
      const float dx = fx - x0;
      // Past the last column the neighbour is the first one when wrapping, else the same one. From
      // 2 to 4 columns, j = 3 gives fx = 1.5, x0 = 1 and dx = 0.5, so x1 is 0 with wrap and 1
      // without.
      const int x1 = x0 + 1 < sw ? x0 + 1 : wrap ? 0 : x0;
      const int p[4] = {src.row[b + y0][b + x0], src.row[b + y0][b + x1],
                        src.row[b + y1][b + x0], src.row[b + y1][b + x1]};
      const float wt[4] = {(1 - dx) * (1 - dy), dx * (1 - dy), (1 - dx) * dy,
                           dx * dy};
      int out[4];
      // Channels 0 to 2 are weighted as linear values and mapped back; alpha, channel 3, is
      // weighted as stored.
      for (int ch = 0; ch < 4; ch++) {
        float sum = 0;
        for (int q = 0; q < 4; q++) {
          const int v = (p[q] >> (8 * ch)) & 255;
          sum += (ch < 3 ? fix[v] : v) * wt[q];
        }
        out[ch] = ch < 3 ? unfix[(int)sum] : (int)sum;
      }
      dest->row[b + i][b + j] = makeRgba(out[0], out[1], out[2], out[3]);
    }
  }
  return dest;
}

// Nearest-pixel rotation in 16.16 fixed point, the running position kept in
// 64 bits.
inline Bitmap *referenceRotate(const Bitmap &src, float angle, float s,
                               int border, bool tile) {
  const float c = std::sin((angle + 90.0f) * 0.017453279f);
  const float n = std::sin((angle + 180.0f) * 0.017453279f);
  // Source to canvas, so multiplied by the zoom; ia and ib go the other way and divide by it, so s
  // must not be 0.
  const long long fa = (int)(c * s * 65536), fb = (int)(n * s * 65536);
  const long long hx = (src.clip_right - src.clip_left) / 2;
  const long long hy = (src.clip_bottom - src.clip_top) / 2;
  long long x1 = 1LL << 60, x2 = -x1, y1 = x1, y2 = -x1;
  for (int sx = -1; sx <= 1; sx += 2)
    for (int sy = -1; sy <= 1; sy += 2) {
      const long long px = sx * hx, py = sy * hy;
      const long long x = src.clip_left + ((px * fa + py * fb) >> 16);
      const long long y = src.clip_top + ((py * fa - px * fb) >> 16);
      x1 = std::min(x1, x);
      x2 = std::max(x2, x);
      y1 = std::min(y1, y);
      y2 = std::max(y2, y);
    }
  // The margin grows with the zoom. A 640 wide source at angle 0 and zoom 1 has hx = 319, so the
  // span is 638 + 4 and nw is 643.
  const int left = (int)(x1 - 2 * s), right = (int)(x2 + 2 * s);
  const int top = (int)(y1 - 2 * s), bottom = (int)(y2 + 2 * s);
  const int nw = right - left + 1, nh = bottom - top + 1;
  Bitmap *dest = new Bitmap(nw, nh, border);
  for (int y = dest->clip_top; y <= dest->clip_bottom; y++)
    for (int x = dest->clip_left; x <= dest->clip_right; x++)
      dest->row[y][x] = 0;
  const int ia = (int)((c / s) * 65536), ib = (int)((n / s) * 65536);
  // Start where the canvas centre, nw / 2 columns and nh / 2 rows further on, maps to the source
  // centre.
  long long x = (long long)(src.w / 2) * 65536 - (long long)ia * (nw / 2) +
                (long long)ib * (nh / 2);
  long long y = (long long)(src.h / 2) * 65536 - (long long)ia * (nh / 2) -
                (long long)ib * (nw / 2);
  for (int i = top; i <= bottom; i++) {
    const int d = i + nh / 2;
    if (d >= dest->clip_top && d <= dest->clip_bottom) {
      long long px = x, py = y;
      for (int j = left; j <= right; j++) {
        int sx = (int)(px >> 16), sy = (int)(py >> 16);
        // Advance before the clip test, since its continue would otherwise leave the position
        // behind.
        px += ia;
        py += ib;
        if (tile) {
          while (sx < src.clip_left)
            sx += src.clip_w;
          while (sx > src.clip_right)
            sx -= src.clip_w;
          while (sy < src.clip_top)
            sy += src.clip_h;
          while (sy > src.clip_bottom)
            sy -= src.clip_h;
        } else if (!src.inClip(sx, sy)) {
          continue;
        }
        const int e = j + nw / 2;
        if (e >= dest->clip_left && e <= dest->clip_right)
          dest->row[d][e] = src.row[sy][sx];
      }
    }
    // The row step is the column step turned by 90 degrees, and is taken even for rows outside the
    // canvas.
    x -= ib;
    y += ia;
  }
  return dest;
}

#endif
