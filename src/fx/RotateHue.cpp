#include "fx/RotateHue.h"

#include <algorithm>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Tonal.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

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
  Tonal::mapRuns([offset, preserve_lum](int *p, int n) {
    int h[ColorRows::CHUNK], s[ColorRows::CHUNK], v[ColorRows::CHUNK];
    int q[ColorRows::CHUNK];
    ColorRows::hsv(p, n, h, s, v);
    for (int i = 0; i < n; i++)
      h[i] = h[i] + offset > 1535 ? h[i] + offset - 1536 : h[i] + offset;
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
