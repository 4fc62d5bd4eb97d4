/*
 * Turns a spectrum image, log magnitude in the left half and phase in the right, back into a
 * picture. For each colour channel the bytes are decoded into one shared plane, inverted there and
 * written over the left half; the picture is then resized to that half.
 */
#include <algorithm>
#include <cmath>

#include "fx/FX.h"
#include "fx/FftPlane.h"
#include "fx/Frame.h"

#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace InverseFFT {
// A spectrum back into the picture of half its width.
void apply() {
  Bitmap *bmp = FX::bmp;
  const int w = bmp->clip_w / 2, h = bmp->clip_h;
  const int x0 = bmp->clip_left, y0 = bmp->clip_top;
  FftPlane::Plane plane(std::max(w, 1), h);

  Gui::showProgress(3);
  for (int c = 0; c < 3 && w > 0; c++) {
    const int shift = 8 * c;
    Parallel::rows(0, h - 1, [&](int v) {
      const int *p = bmp->row[y0 + v] + x0;
      // The zero frequency sits in the middle of the image but at index 0 of the plane: with h =
      // 8, row 4 goes to 0 and row 0 to 4.
      const int fv = (v + h / 2) % h;
      float *re = plane.re.data() + (size_t)fv * w;
      float *im = plane.im.data() + (size_t)fv * w;
      for (int x = 0; x < w; x++) {
        const int u = (x + w / 2) % w;
        const float r = std::pow(10.0f, ((p[x] >> shift) & 255) / 32.0f);
        const float a = ((p[x + w] >> shift) & 255) / 32.0f - 3.14159f;
        re[u] = r * std::cos(a);
        im[u] = r * std::sin(a);
      }
    });
    plane.inverse();
    // Only this channel's byte and the alpha change, because later passes still have to read the
    // other channels' spectrum.
    const int keep = ~(255 << shift);
    Parallel::rows(0, h - 1, [&](int v) {
      int *p = bmp->row[y0 + v] + x0;
      const float *re = plane.re.data() + (size_t)v * w;
      for (int u = 0; u < w; u++) {
        const float f = re[u];
        const int value = f > 0 ? (f < 255 ? (int)f : 255) : 0;
        p[u] = (p[u] & keep) | value << shift | (int)0xff000000;
      }
    });
    if (Gui::updateProgress(c) < 0)
      return;
  }
  Gui::hideProgress();
  if (!Project::resizeImage(std::max(w, 1), h)) {
    // The picture is half transformed: it goes back as it was.
    Undo::revert();
    FX::bmp = Project::bmp;
    Dialog::outOfMemory();
    return;
  }
  FX::bmp = Project::bmp;
}
} // namespace InverseFFT

void FX::inverseFFT() {
  if (FftPlane::sizesAccepted())
    immediate(InverseFFT::apply);
}
