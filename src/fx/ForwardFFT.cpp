#include "fx/FX.h"
#include "fx/FftPlane.h"
#include "fx/Frame.h"

#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "transform/Frame.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace ForwardFFT {
// The picture becomes its spectrum, twice as wide.
void apply() {
  const int w = FX::bmp->clip_w, h = FX::bmp->clip_h;
  // Everything is allocated before the picture changes.
  FftPlane::Plane plane(w, h);
  if (!Project::resizeImage(2 * w, h)) {
    Undo::revert();
    FX::bmp = Project::bmp;
    Dialog::outOfMemory();
    return;
  }
  Bitmap *bmp = FX::bmp = Project::bmp;
  const int x0 = bmp->clip_left, y0 = bmp->clip_top;

  Gui::showProgress(3);
  for (int c = 0; c < 3; c++) {
    const int shift = 8 * c;
    Parallel::rows(0, h - 1, [&](int v) {
      const int *p = bmp->row[y0 + v] + x0;
      float *re = plane.re.data() + (size_t)v * w;
      float *im = plane.im.data() + (size_t)v * w;
      for (int u = 0; u < w; u++) {
        re[u] = (float)((p[u] >> shift) & 255);
        im[u] = 0;
      }
    });
    plane.forward();
    // Row v of the spectrum holds frequency row (v + h/2) mod h.
    const int keep = ~(255 << shift);
    Parallel::rows(0, h - 1, [&](int v) {
      const int fv = (v + h / 2) % h;
      int *p = bmp->row[y0 + v] + x0;
      const float *re = plane.re.data() + (size_t)fv * w;
      const float *im = plane.im.data() + (size_t)fv * w;
      for (int x = 0; x < w; x++) {
        const int u = (x + w / 2) % w;
        const int m = FftPlane::magnitudeCode(re[u], im[u]);
        const int ph = FftPlane::phaseCode(re[u], im[u]);
        p[x] = (p[x] & keep) | m << shift | (int)0xff000000;
        p[x + w] = (p[x + w] & keep) | ph << shift | (int)0xff000000;
      }
    });
    if (Gui::updateProgress(c) < 0)
      return;
  }
  Gui::hideProgress();
}
} // namespace ForwardFFT

void FX::forwardFFT() {
  // The spectrum is twice as wide; past the readers' limits it could be
  // neither saved faithfully nor opened again.
  if (FftPlane::sizesAccepted() &&
      Transform::sizeAllowed(2LL * Project::bmp->clip_w, Project::bmp->clip_h))
    immediate(ForwardFFT::apply);
}
