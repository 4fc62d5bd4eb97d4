#include <algorithm>
#include <climits>
#include <cmath>

#include "app/Project.h"
#include "raster/Bitmap.h"
#include "transform/Frame.h"
#include "transform/Transform.h"
#include "transform/Transforms.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputFloat.h"

namespace {
// Degrees to radians in single precision: 3.14159 / 180.
const float radians = 0.017453279f;

// Quotients rounded toward minus infinity, for a positive divisor.
long long floorDiv(long long a, long long b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
long long ceilDiv(long long a, long long b) {
  return -floorDiv(-a, b);
}
long long wrap(long long a, long long m) {
  const long long r = a % m;
  return r < 0 ? r + m : r;
}

// Narrows k0..k1 to the steps k at which start + k * step lies in lo..hi.
void narrow(long long start, long long step, long long lo, long long hi,
            long long *k0, long long *k1) {
  if (step == 0) {
    if (start < lo || start > hi)
      *k1 = *k0 - 1;
    return;
  }
  if (step > 0) {
    *k0 = std::max(*k0, ceilDiv(lo - start, step));
    *k1 = std::min(*k1, floorDiv(hi - start, step));
  } else {
    *k0 = std::max(*k0, ceilDiv(start - hi, -step));
    *k1 = std::min(*k1, floorDiv(start - lo, -step));
  }
}

// The walk through the source in 16.16 fixed point: destination column
// j + nw / 2 of row i + nh / 2 (j from left, i from top) reads the source
// at (x, y) >> 16, where x and y start at (x0, y0) for the first column of
// the first row, grow by (ia, ib) per column and by (-ib, ia) per row.
// Positions are kept in 64 bits: on the largest pictures a 32-bit position
// would overflow where the walk passes the corners.
struct Walk {
  const Bitmap *src;
  Bitmap *dest;
  bool tile;
  int ia, ib;
  long long x0, y0;
  int left, right, top, bottom;
  int nw, nh;

  void row(int d) const {
    int *out = dest->row[d];
    std::fill(out + dest->clip_left, out + dest->clip_right + 1, 0);
    const int i = d - nh / 2;
    if (i < top || i > bottom)
      return;
    const long long r = i - top;
    const long long xr = x0 - r * ib, yr = y0 + r * ia;
    // The steps k = j - left whose destination column is in the picture.
    long long k0 = std::max(0, dest->clip_left - nw / 2 - left);
    long long k1 = std::min(right - left, dest->clip_right - nw / 2 - left);
    // Where step 0 lands in the row.
    out += dest->clip_left;
    const long long base = (long long)left + nw / 2 - dest->clip_left;
    if (tile) {
      tiled(out + base, xr, yr, k0, k1);
      return;
    }
    // Only the steps inside the source picture copy a pixel; they are one
    // run, since the position moves in a straight line.
    narrow(xr, ia, (long long)src->clip_left << 16,
           ((long long)src->clip_right << 16) + 65535, &k0, &k1);
    narrow(yr, ib, (long long)src->clip_top << 16,
           ((long long)src->clip_bottom << 16) + 65535, &k0, &k1);
    long long x = xr + k0 * ia, y = yr + k0 * ib;
    int *const *in = src->row;
    for (long long k = k0; k <= k1; k++) {
      out[base + k] = in[y >> 16][x >> 16];
      x += ia;
      y += ib;
    }
  }

  // The position brought into the picture by whole picture widths and
  // heights, kept so as the walk goes: within one width (height), in 16.16.
  void tiled(int *out, long long xr, long long yr, long long k0,
             long long k1) const {
    const long long w16 = (long long)src->clip_w << 16;
    const long long h16 = (long long)src->clip_h << 16;
    const long long sx = wrap(ia, w16), sy = wrap(ib, h16);
    long long x = wrap(xr + k0 * ia - ((long long)src->clip_left << 16), w16);
    long long y = wrap(yr + k0 * ib - ((long long)src->clip_top << 16), h16);
    int *const *in = src->row + src->clip_top;
    const int sl = src->clip_left;
    for (long long k = k0; k <= k1; k++) {
      out[k] = in[y >> 16][sl + (x >> 16)];
      x += sx;
      if (x >= w16)
        x -= w16;
      y += sy;
      if (y >= h16)
        y -= h16;
    }
  }
};
} // namespace

namespace Rotate {
namespace Items {
DialogWindow *dialog = nullptr;
InputFloat *angle = nullptr;
InputFloat *scale = nullptr;
CheckBox *tile = nullptr;
Fl_Button *ok = nullptr;
Fl_Button *cancel = nullptr;
} // namespace Items

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Rotate Image");
  angle =
      new InputFloat(dialog, 0, 8, 96, 24, "Angle:", nullptr, -359.99, 359.99);
  // Room for the longest angle of the range as typed: "-359.99".
  angle->maximum_size(7);
  angle->value("0");
  angle->center();
  scale = new InputFloat(dialog, 0, 40, 96, 24, "Scale:", nullptr, 0.1, 10);
  scale->value("1.0");
  scale->center();
  tile = new CheckBox(dialog, 0, 72, 16, 16, "Tile", nullptr);
  tile->center();
  int y = 96;
  dialog->addOkCancelButtons(&ok, &cancel, &y);
  ok->callback(close);
  cancel->callback(quit);
  dialog->end();
  dialog->set_modal();
}

void begin() {
  Items::angle->value("0");
  Items::dialog->show();
}

void close(Fl_Widget *, void *) {
  using namespace Items;
  dialog->hide();
  apply((float)Transform::readReal(angle), (float)Transform::readReal(scale),
        Project::overscroll, tile->value() != 0);
}

void quit(Fl_Widget *, void *) {
  Items::dialog->hide();
}

void apply(float angle, float s, int overscroll, bool tile) {
  const Bitmap *src = Project::bmp;
  // The cosine and the negated sine of the angle.
  const float c = std::sin((angle + 90.0f) * radians);
  const float n = std::sin((angle + 180.0f) * radians);
  const long long fa = (int)(c * s * 65536);
  const long long fb = (int)(n * s * 65536);
  // Where the picture's corners land decides the new size, with a margin of
  // about 2s pixels on each side.
  const long long hx = (src->clip_right - src->clip_left) / 2;
  const long long hy = (src->clip_bottom - src->clip_top) / 2;
  long long minx = LLONG_MAX, maxx = LLONG_MIN, miny = LLONG_MAX,
            maxy = LLONG_MIN;
  for (const long long px : {-hx, hx})
    for (const long long py : {-hy, hy}) {
      const long long x = src->clip_left + ((px * fa + py * fb) >> 16);
      const long long y = src->clip_top + ((py * fa - px * fb) >> 16);
      minx = std::min(minx, x);
      maxx = std::max(maxx, x);
      miny = std::min(miny, y);
      maxy = std::max(maxy, y);
    }
  Walk walk;
  walk.left = (int)((float)minx - 2 * s);
  walk.right = (int)((float)maxx + 2 * s);
  walk.top = (int)((float)miny - 2 * s);
  walk.bottom = (int)((float)maxy + 2 * s);
  const long long nw = (long long)walk.right - walk.left + 1;
  const long long nh = (long long)walk.bottom - walk.top + 1;
  Bitmap *image = Transform::begin(nw, nh, overscroll);
  if (!image)
    return;
  walk.src = src;
  walk.dest = image;
  walk.tile = tile;
  walk.nw = (int)nw;
  walk.nh = (int)nh;
  walk.ia = (int)((c / s) * 65536);
  walk.ib = (int)((n / s) * 65536);
  // The first column of the first row, from the centre of the storage,
  // which is the centre of the picture.
  walk.x0 = (long long)(src->w / 2) * 65536 - (long long)walk.ia * (nw / 2) +
            (long long)walk.ib * (nh / 2);
  walk.y0 = (long long)(src->h / 2) * 65536 - (long long)walk.ia * (nh / 2) -
            (long long)walk.ib * (nw / 2);
  // A rotation cannot be cancelled: Esc only hides the bar.
  Transform::rows(
      image->clip_h, [&walk, image](int k) { walk.row(image->clip_top + k); },
      false);
  Transform::finish(image);
}
} // namespace Rotate

void Transform::rotate() {
  Rotate::begin();
}
