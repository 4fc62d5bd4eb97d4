#include "fx/AutoCorrect.h"

#include <FL/Fl_Button.H>

#include <algorithm>
#include <cmath>

#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"

namespace AutoCorrect {
namespace Items {
DialogWindow *dialog;
CheckBox *normalize;
CheckBox *invert;
CheckBox *preserve_lum;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

// With invert_first the pixels are read inverted and written inverted
// (inversion flips red, green and blue and keeps alpha): exactly inverting,
// correcting and inverting again, in one pass, so that Esc leaves the rows
// above the stop corrected and the rest as it was, never part of the picture
// in negative.
void apply(bool preserve_lum, bool invert_first) {
  Bitmap *bmp = FX::bmp;
  const int flip = invert_first ? 0x00ffffff : 0;
  double sum[3] = {0, 0, 0};
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++) {
    const int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int c = p[x] ^ flip;
      sum[0] += getr(c);
      sum[1] += getg(c);
      sum[2] += getb(c);
    }
  }
  // A mean of about 97 gives an exponent of 1; darker channels get smaller
  // exponents and are brightened, brighter ones are darkened.
  int curve[3][256];
  const double count = (double)bmp->clip_w * bmp->clip_h;
  for (int i = 0; i < 3; i++) {
    const double m = sum[i] / count;
    const double e = (256 / (256 - m)) / std::sqrt(256 / (m + 1));
    for (int v = 0; v < 256; v++)
      curve[i][v] = std::clamp((int)(255 * std::pow(v / 255.0, e)), 0, 255);
  }
  FX::rows([bmp, &curve, preserve_lum, flip](int y) {
    int *p = bmp->row[y];
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++) {
      const int old = p[x] ^ flip;
      const int c = makeRgba(curve[0][getr(old)], curve[1][getg(old)],
                             curve[2][getb(old)], geta(old));
      p[x] = (preserve_lum ? Blend::keepLum(c, getl(old)) : c) ^ flip;
    }
  });
}

void correct(bool normalize, bool invert, bool preserve_lum) {
  // Esc during Normalize ends the whole correction there.
  if (normalize && !Normalize::apply())
    return;
  apply(preserve_lum, invert);
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(384, 0, "Auto-Correct");
  int y = 8;
  FX::addDescription(&y, 32,
                     "Automatically restores color/contrast to a bad image.");
  normalize = FX::addCheck(dialog, &y, "Normalize First");
  normalize->value(1);
  invert = FX::addCheck(dialog, &y, "Invert First");
  preserve_lum = FX::addCheck(dialog, &y, "Preserve Luminance");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}

void begin() {
  Items::dialog->show();
}

void close() {
  using namespace Items;
  if (!FX::close(dialog))
    return;
  const bool n = normalize->value(), i = invert->value(),
             p = preserve_lum->value();
  FX::guarded([=] { correct(n, i, p); });
}

void quit() {
  FX::quit(Items::dialog);
}
} // namespace AutoCorrect

void FX::autoCorrect() {
  AutoCorrect::begin();
}
