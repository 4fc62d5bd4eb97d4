#ifndef PELMORA_FX_NEIGHBOURHOOD_H
#define PELMORA_FX_NEIGHBOURHOOD_H

#include <algorithm>

#include "fx/Frame.h"
#include "raster/Bitmap.h"
#include "ui/GuiHooks.h"

// The frame of the 3 x 3 filters (Sharpen, Convolution Matrix): results go
// to a temporary image, so every pixel reads only unchanged neighbours and
// the order of the rows does not matter; the picture takes the result only
// after the last row.
namespace Neighbourhood {
// filter(up, row, down, out, w) computes one row: up, row and down point at
// the clip columns of the rows above, at and below (the edge row again at
// the top and bottom), out at the row's place in the result, w is the clip
// width. Rows run in bands on every core under the progress bar. False on
// Esc, the picture untouched. The temporary image is allocated first
// (std::bad_alloc when it cannot be).
template <class F> bool filter(Bitmap *bmp, const F &filter) {
  const int top = bmp->clip_top, bottom = bmp->clip_bottom;
  const int left = bmp->clip_left, w = bmp->clip_w;
  Bitmap out(w, bmp->clip_h);
  Gui::showProgress((float)bmp->h);
  if (!FX::progressRows(top, bottom, [&](int y) {
        filter(bmp->row[std::max(y - 1, top)] + left, bmp->row[y] + left,
               bmp->row[std::min(y + 1, bottom)] + left, out.row[y - top], w);
      }))
    return false;
  out.blit(bmp, 0, 0, left, top, w, bmp->clip_h);
  Gui::hideProgress();
  return true;
}
} // namespace Neighbourhood

#endif
