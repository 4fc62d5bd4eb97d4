/*
 * Sharpens the clip rectangle of FX::bmp by pushing each pixel's luminance away from that of a
 * blurred copy. init builds the dialog and has to run before begin shows it. close reads the
 * fields and passes them to apply through FX::guarded, while quit leaves without calling apply.
 */
#include "fx/UnsharpMask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Gaussian.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/GuiHooks.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"

namespace UnsharpMask {
namespace Items {
DialogWindow *dialog;
InputInt *radius;
InputFloat *amount;
InputInt *threshold;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void apply(int radius, double amount, int threshold) {
  Bitmap *bmp = FX::bmp;
  const int top = bmp->clip_top, left = bmp->clip_left;
  Bitmap blurred(bmp->clip_w, bmp->clip_h);
  // The picture is written only after both passes: Esc in them leaves it
  // untouched.
  if (!Gaussian::blur(
          bmp, radius, [&blurred, top](int y, int x, int count, const int *q) {
            // y is a bitmap row but x counts from the clip's left edge, so only y is shifted to
            // index the clip-sized copy.
            std::memcpy(blurred.row[y - top] + x, q, sizeof(int) * count);
          }))
    return;
  // The new luminance is lum(B) + amount (lum(O) - lum(B)): amount 1 keeps
  // the pixel's own, more pushes it away from the blurred one.
  Parallel::rows(top, bmp->clip_bottom, [&](int y) {
    enum { CHUNK = ColorRows::CHUNK };
    int lb[CHUNK], lo[CHUNK], target[CHUNK], keep[CHUNK];
    for (int x0 = 0; x0 < bmp->clip_w; x0 += CHUNK) {
      const int n = std::min((int)CHUNK, bmp->clip_w - x0);
      int *p = bmp->row[y] + left + x0;
      const int *b = blurred.row[y - top] + x0;
      ColorRows::luminance(b, n, lb);
      ColorRows::luminance(p, n, lo);
      for (int x = 0; x < n; x++) {
        // With blurred 100, own 120 and amount 1.5 this gives 100 + 30 = 130; a result past either
        // end is clamped to 0..255.
        target[x] = std::clamp((int)(lb[x] - amount * (lb[x] - lo[x])), 0, 255);
        // The new pixel is built from the blurred colour, in a buffer, so that pixels under the
        // threshold keep their original value.
        keep[x] = b[x];
      }
      ColorRows::keepLum(keep, target, n);
      // Threshold 0 lets every pixel through, even where both luminances are equal.
      for (int x = 0; x < n; x++)
        if (std::abs(lb[x] - lo[x]) >= threshold)
          p[x] = keep[x];
    }
  });
  Gui::hideProgress();
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  // Clamped to the same limits the fields are given in init, so apply gets its documented ranges.
  const int radius = std::clamp(FX::readInt(Items::radius), 1, 100);
  const double amount = std::clamp(FX::readFloat(Items::amount), 0.1, 10.0);
  const int threshold = std::clamp(FX::readInt(Items::threshold), 0, 255);
  FX::guarded(
      [radius, amount, threshold] { apply(radius, amount, threshold); });
}

void quit() {
  FX::quit(Items::dialog);
}

void begin() {
  Items::dialog->show();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Unsharp Mask");
  int y = 8;
  radius = FX::addInt(dialog, &y, "Radius:", 1, 100, "1");
  amount = FX::addFloat(dialog, &y, "Amount:", 0.1, 10, "1.5");
  threshold = FX::addInt(dialog, &y, "Threshold:", 0, 255, "0", 72);
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace UnsharpMask

void FX::unsharpMask() {
  UnsharpMask::begin();
}
