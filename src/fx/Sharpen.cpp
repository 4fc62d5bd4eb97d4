#include "fx/Sharpen.h"

#include <algorithm>

#include "fx/ColorRows.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Neighbourhood.h"
#include "raster/Blend.h"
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
  // centre less the sum of all nine, summed three columns at a time. A chunk
  // of the row at a time: the luminance of the three rows with the edge
  // column repeated at each end, the sharpened luminance, then the colours.
  Neighbourhood::filter(FX::bmp, [t](const int *up, const int *row,
                                     const int *down, int *out, int w) {
    enum { CHUNK = ColorRows::CHUNK };
    int lum[3][CHUNK + 2], v[CHUNK], keep[CHUNK];
    const int *rows[3] = {up, row, down};
    for (int x0 = 0; x0 < w; x0 += CHUNK) {
      const int n = std::min((int)CHUNK, w - x0);
      for (int r = 0; r < 3; r++) {
        const int *p = rows[r];
        ColorRows::luminance(p + x0, n, lum[r] + 1);
        lum[r][0] = getl(p[std::max(x0 - 1, 0)]);
        lum[r][n + 1] = getl(p[std::min(x0 + n, w - 1)]);
      }
      const int *e = row + x0;
      for (int x = 0; x < n; x++) {
        int sum = 0;
        for (int r = 0; r < 3; r++)
          sum += lum[r][x] + lum[r][x + 1] + lum[r][x + 2];
        v[x] = std::clamp(10 * lum[1][x + 1] - sum, 0, 255);
        keep[x] = e[x];
      }
      ColorRows::keepLum(keep, v, n);
      ColorRows::trans(e, keep, t, n, out + x0);
    }
  });
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  const int amount = std::clamp(FX::readInt(Items::amount), 1, 100);
  FX::guarded([amount] { apply(amount); });
}

void quit() {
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
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}
} // namespace Sharpen

void FX::sharpen() {
  Sharpen::begin();
}
