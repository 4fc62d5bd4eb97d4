#include "fx/RemoveDust.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>

#include <algorithm>

#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace RemoveDust {
namespace Items {
DialogWindow *dialog;
Fl_Box *box;
InputInt *amount;
CheckBox *invert;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

// Inverting the picture, removing the dark specks and inverting it back
// gives exactly what reading every pixel inverted and writing the result
// inverted gives, in one pass: inversion flips red, green and blue (255 - v
// is v ^ 255) and keeps alpha. In one pass Esc leaves the rows above the stop
// cleaned and the picture otherwise as it was, where stopping between three
// passes would leave part of it inverted.
void apply(int amount, bool invert_first) {
  Bitmap *bmp = FX::bmp;
  const int flip = invert_first ? 0x00ffffff : 0;
  const int left = bmp->clip_left, right = bmp->clip_right;
  const int top = bmp->clip_top, bottom = bmp->clip_bottom;
  // In place: the upper and left neighbours are already cleaned, which is
  // part of the result, so the rows run one after the other.
  FX::rows(
      [=](int y) {
        if (y == top || y == bottom)
          return;
        const int *up = bmp->row[y - 1], *down = bmp->row[y + 1];
        int *p = bmp->row[y];
        for (int x = left + 1; x < right; x++) {
          const int around[8] = {up[x - 1], up[x],      up[x + 1],
                                 p[x - 1],  p[x + 1],   down[x - 1],
                                 down[x],   down[x + 1]};
          int r = 0, g = 0, b = 0;
          for (int c : around) {
            c ^= flip;
            r += getr(c);
            g += getg(c);
            b += getb(c);
          }
          const int c = p[x] ^ flip;
          const int mean = makeRgba(r >> 3, g >> 3, b >> 3, geta(c));
          if (getl(mean) - getl(c) > amount)
            p[x] = mean ^ flip;
        }
      },
      false);
}

void begin() {
  Items::dialog->show();
}

void close() {
  using namespace Items;
  if (!FX::close(dialog))
    return;
  const int a = std::clamp(FX::readInt(amount), 1, 10);
  const bool inverted = invert->value();
  FX::guarded([a, inverted] { apply(a, inverted); });
}

void quit() {
  FX::quit(Items::dialog);
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(384, 0, "Remove Dust");
  int y = 8;
  box = new Fl_Box(FL_FLAT_BOX, 8, y, 368, 32,
                   "Removes dust from scanned images.");
  box->labelsize(12);
  box->align(FL_ALIGN_TOP | FL_ALIGN_INSIDE);
  y += 40;
  amount = FX::addInt(dialog, &y, "Amount:", 1, 10, "4");
  invert = FX::addCheck(dialog, &y, "Invert First");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace RemoveDust

void FX::removeDust() {
  RemoveDust::begin();
}
