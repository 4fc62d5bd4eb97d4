#include "fx/Sharpen.h"

#include <algorithm>

#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Neighbourhood.h"
#include "raster/Blend.h"
#include "raster/BlendMix.h"
#include "raster/Pixel.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace FilterMatrix {
const int sharpen[3][3] = {{-1, -1, -1}, {-1, 9, -1}, {-1, -1, -1}};
} // namespace FilterMatrix

namespace Sharpen {
namespace Items {
DialogWindow *dialog;
InputInt *amount;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

void apply(int amount) {
  const int t = (int)(255 - amount * 2.55);
  // FilterMatrix::sharpen weighs the centre 9 and the rest -1: ten times the
  // centre less the sum of all nine, summed three columns at a time.
  Neighbourhood::filter(FX::bmp, [t](const int *up, const int *row,
                                     const int *down, int *out, int w) {
    auto column = [&](int x) {
      return getl(up[x]) + getl(row[x]) + getl(down[x]);
    };
    int before = column(0), at = before;
    for (int x = 0; x < w; x++) {
      const int after = column(std::min(x + 1, w - 1));
      const int v = std::clamp(10 * getl(row[x]) - before - at - after, 0, 255);
      const int e = row[x];
      out[x] = blendMixRgba(e, Blend::keepLum(e, v), t);
      before = at;
      at = after;
    }
  });
}

void close(Fl_Widget *, void *) {
  if (!FX::close(Items::dialog))
    return;
  const int amount = std::clamp(FX::readInt(Items::amount), 1, 100);
  FX::guarded([amount] { apply(amount); });
}

void quit(Fl_Widget *, void *) {
  FX::quit(Items::dialog);
}

void begin() {
  Items::dialog->show();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Sharpen");
  int y = 8;
  amount = FX::addInt(dialog, &y, "Amount:", 1, 100, "10");
  FX::endDialog(dialog, y, &ok, &cancel, close, quit);
}
} // namespace Sharpen

void FX::sharpen() {
  Sharpen::begin();
}
