/*
 * Blurs the picture in FX::bmp with a radius from a dialog and mixes part of the unblurred colour
 * back in. init builds the widgets and must run before begin shows them; close reads the numbers,
 * limits them to their ranges and runs apply under FX::guarded. Gaussian::blur hands blurred runs
 * of pixels to the lambda in apply, which writes them into the bitmap.
 */
#include "fx/GaussianBlur.h"

#include <algorithm>
#include <cstring>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Gaussian.h"
#include "raster/Bitmap.h"
#include "ui/GuiHooks.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace GaussianBlur {
namespace Items {
DialogWindow *dialog;
InputInt *radius;
InputInt *blend;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void apply(int radius, int blend) {
  Bitmap *bmp = FX::bmp;
  // Esc in the horizontal pass leaves the picture untouched; in the
  // vertical one, the rows above blurred.
  const bool done = Gaussian::blur(
      bmp, radius, [bmp, blend](int y, int x, int count, const int *q) {
        int *p = bmp->row[y] + bmp->clip_left + x;
        if (blend == 0) {
          std::memcpy(p, q, sizeof(int) * count);
          return;
        }
        // p still holds the unblurred pixels here, so the mix has to be made before the copy
        // overwrites them; count must not exceed CHUNK.
        int mixed[Gaussian::CHUNK];
        ColorRows::trans(p, q, blend, count, mixed);
        std::memcpy(p, mixed, sizeof(int) * count);
      });
  if (done)
    Gui::hideProgress();
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  const int radius = std::clamp(FX::readInt(Items::radius), 1, 100);
  // 100 % gives 254: even then 1/255 of the blurred colour shows.
  const int blend = (int)(std::clamp(FX::readInt(Items::blend), 0, 100) * 2.55);
  FX::guarded([radius, blend] { apply(radius, blend); });
}

void quit() {
  FX::quit(Items::dialog);
}

void begin() {
  Items::dialog->show();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Gaussian Blur");
  int y = 8;
  radius = FX::addInt(dialog, &y, "Radius:", 1, 100, "1");
  blend = FX::addInt(dialog, &y, "Blend:", 0, 100, "0");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace GaussianBlur

void FX::gaussianBlur() {
  GaussianBlur::begin();
}
