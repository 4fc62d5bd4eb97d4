#include "fx/RotateHue.h"

#include <algorithm>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Lanes.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace {
int turned(int h, int offset) {
  return h + offset > 1535 ? h + offset - 1536 : h + offset;
}

// One pixel by the rule, for the ends of rows and the pixels whose
// luminance walk passes a channel's end.
int rotated(int c, int offset, bool preserve_lum) {
  int h, s, v, r, g, b;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  Blend::hsvToRgb(turned(h, offset), s, v, &r, &g, &b);
  const int q = makeRgba(r, g, b, geta(c));
  return preserve_lum ? Blend::keepLum(q, getl(c)) : q;
}

#ifdef PELMORA_LANES
LANES_TARGET void lanesRow(int offset, bool preserve_lum, int *p, int n) {
  using namespace Lanes;
  auto rule = [offset, preserve_lum](int c) {
    return rotated(c, offset, preserve_lum);
  };
  const V turn = all(offset), wrap = all(1535);
  // In two stages over up to 256 pixels, so that one block's division
  // overlaps with the next blocks' work.
  enum { BLOCKS = 16 };
  V h[BLOCKS], s[BLOCKS], v[BLOCKS], l[BLOCKS], alpha[BLOCKS];
  int x = 0;
  while (x + 16 <= n) {
    const int m = std::min((int)BLOCKS, (n - x) / 16);
    for (int i = 0; i < m; i++) {
      V lo, r, g, b;
      load(p + x + 16 * i, lo, alpha[i]);
      channels(lo, alpha[i], r, g, b);
      l[i] = luminance(r, g, b);
      hsv(r, g, b, h[i], s[i], v[i]);
      h[i] = _mm256_add_epi16(h[i], turn);
      h[i] = _mm256_sub_epi16(
          h[i], _mm256_and_si256(_mm256_cmpgt_epi16(h[i], wrap), all(1536)));
    }
    for (int i = 0; i < m; i++, x += 16) {
      V r, g, b;
      rgb(h[i], s[i], v[i], r, g, b);
      const V bad =
          preserve_lum ? keepLum(r, g, b, l[i]) : _mm256_setzero_si256();
      V lo2, hi2;
      pack(r, g, b, alpha[i], lo2, hi2);
      store(p + x, lo2, hi2, bad, rule);
    }
  }
  for (; x < n; x++)
    p[x] = rule(p[x]);
}
#endif
} // namespace

namespace RotateHue {
namespace Items {
DialogWindow *dialog;
InputInt *angle;
CheckBox *preserve_lum;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void apply(int angle, bool preserve_lum) {
  // 4.277 hue steps a degree, a little over 1536 / 360: 359 degrees reach
  // 1535, the last hue.
  const int offset = (int)(angle * 4.277);
#ifdef PELMORA_LANES
  if (Lanes::enabled()) {
    Tonal::mapRows([offset, preserve_lum](int *p, int n) {
      lanesRow(offset, preserve_lum, p, n);
    });
    return;
  }
#endif
  Tonal::mapRuns([offset, preserve_lum](int *p, int n) {
    int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
    int q[ColorRows::CHUNK];
    ColorRows::hsv(p, n, h, s, v);
    for (int i = 0; i < n; i++)
      h[i] = turned(h[i], offset);
    ColorRows::rgb(h, s, v, n, q);
    if (preserve_lum) {
      int lum[ColorRows::CHUNK];
      ColorRows::luminance(p, n, lum);
      ColorRows::keepLum(q, lum, n);
    }
    for (int i = 0; i < n; i++)
      p[i] = q[i] | (int)((unsigned)p[i] & 0xff000000u);
  });
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  int angle = std::clamp(FX::readInt(Items::angle), -359, 359);
  if (angle < 0)
    angle += 360;
  const bool preserve = Items::preserve_lum->value() != 0;
  FX::guarded([angle, preserve] { apply(angle, preserve); });
}

void quit() {
  FX::quit(Items::dialog);
}

void begin() {
  Items::dialog->show();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Rotate Hue");
  int y = 8;
  angle = FX::addInt(dialog, &y, "Angle:", -359, 359, "60");
  angle->maximum_size(4);
  preserve_lum = FX::addCheck(dialog, &y, "Preserve Luminance");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace RotateHue

void FX::rotateHue() {
  RotateHue::begin();
}
