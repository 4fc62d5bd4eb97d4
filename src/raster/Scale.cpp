/*
 * Resamples one picture's clip rectangle into another's by mixing four source pixels per
 * destination pixel. The constructor works out which rows can be computed and, per column, the two
 * source columns and the fraction between them. row then only reads that plan, so it must run for
 * rows below rows() alone, with both bitmaps still alive.
 */
#include "raster/Scale.h"

#include <algorithm>

#include "raster/Bitmap.h"
#include "raster/Gamma.h"
#include "raster/Pixel.h"

namespace {
const Gamma gamma_tables;

// table_fix as floats, and the alphas 0..255: the weighted sums multiply
// them as floats anyway, and the conversion is exact.
struct FloatTables {
  float fix[256];
  float alpha[256];
  FloatTables() {
    for (int i = 0; i < 256; i++) {
      fix[i] = (float)gamma_tables.table_fix[i];
      alpha[i] = (float)i;
    }
  }
};
// Must stay below gamma_tables: objects in one source file are constructed in order, and this
// constructor reads that table.
const FloatTables float_tables;
} // namespace

BilinearScale::BilinearScale(const Bitmap &s, Bitmap &d, bool w)
    : src(s), dest(d), wrap(w) {
  const int sw = src.clip_w, sh = src.clip_h;
  const int dw = dest.clip_w, dh = dest.clip_h;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
    return;
  ystep = (float)sh / (float)dh;
  const float xstep = (float)sw / (float)dw;
  // The sample positions only grow, so the first row or column that lands
  // on the source's last storage row or column ends the walk.
  while (rows_ < dh && src.clip_top + (int)(rows_ * ystep) < src.h - 1)
    rows_++;
  for (int j = 0; j < dw; j++) {
    const float fx = j * xstep;
    const int k = (int)fx;
    if (src.clip_left + k >= src.w - 1)
      break;
    const int l = src.clip_left + k;
    left.push_back(l);
    // With a source 4 wide and a destination 8 wide, column 7 samples at 3.5: k is 3 and k + 1 is
    // past the edge, so the right neighbour is column 3 itself, or column 0 with wrap.
    right.push_back(k + 1 < sw ? l + 1 : wrap ? src.clip_left : l);
    u.push_back(fx - k);
  }
}

void BilinearScale::row(int i) const {
  const float fy = i * ystep;
  const int e = (int)fy;
  const float v = fy - e, v1 = 1 - v;
  const int top = src.clip_top + e;
  const int *upper = src.row[top];
  const int *lower = e + 1 < src.clip_h ? src.row[top + 1]
                     : wrap             ? src.row[src.clip_top]
                                        : upper;
  int *out = dest.row[dest.clip_top + i] + dest.clip_left;
  const float *fix = float_tables.fix;
  const float *alpha = float_tables.alpha;
  const int *unfix = gamma_tables.table_unfix;
  const int cols = (int)left.size();
  for (int j = 0; j < cols; j++) {
    const float uu = u[j], u1 = 1 - uu;
    const float f1 = u1 * v1, f2 = uu * v1, f3 = u1 * v, f4 = uu * v;
    const int c1 = upper[left[j]], c2 = upper[right[j]];
    const int c3 = lower[left[j]], c4 = lower[right[j]];
    int ch[3];
    for (int n = 0; n < 3; n++) {
      const int s = n * 8;
      const int sum =
          (int)(fix[(c1 >> s) & 0xff] * f1 + fix[(c2 >> s) & 0xff] * f2 +
                fix[(c3 >> s) & 0xff] * f3 + fix[(c4 >> s) & 0xff] * f4);
      ch[n] = unfix[std::min(sum, 65535)];
    }
    const int a = (int)(alpha[geta(c1)] * f1 + alpha[geta(c2)] * f2 +
                        alpha[geta(c3)] * f3 + alpha[geta(c4)] * f4);
    // Without the cap, an alpha rounded up to 256 would be shifted out of the int and leave 0.
    out[j] = makeRgba(ch[0], ch[1], ch[2], std::min(a, 255));
  }
}
