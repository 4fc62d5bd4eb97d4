/*
 * Transforms a complex picture in two dimensions and turns frequencies into byte codes. Plane
 * transforms each row in place, then each column of that result, with both passes spread over the
 * workers. Plane does not check its sizes itself, so sizesAccepted has to come first.
 */
#include "fx/FftPlane.h"

#include <algorithm>
#include <cmath>

#include "app/Project.h"
#include "raster/Bitmap.h"
#include "raster/Math.h"
#include "raster/Parallel.h"
#include "ui/Dialog.h"

namespace {
// A power of two has a single bit set: 8 & 7 is 0, while 6 & 5 leaves 4.
bool powerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// The columns are gathered into each worker's own stretch of scratch
// memory, transformed and put back.
void columns(FftPlane::Plane &p, void (*transform)(float *, float *, int)) {
  const int w = p.w, h = p.h;
  Parallel::rows(0, w - 1, [&p, w, h, transform](int u) {
    // Each worker owns 2h floats, real parts first: with h = 256, worker 3 starts at 1536.
    float *re = p.column.data() + (size_t)Parallel::worker() * 2 * h;
    float *im = re + h;
    for (int v = 0; v < h; v++) {
      re[v] = p.re[(size_t)v * w + u];
      im[v] = p.im[(size_t)v * w + u];
    }
    transform(re, im, h);
    for (int v = 0; v < h; v++) {
      p.re[(size_t)v * w + u] = re[v];
      p.im[(size_t)v * w + u] = im[v];
    }
  });
}

void rows(FftPlane::Plane &p, void (*transform)(float *, float *, int)) {
  Parallel::rows(0, p.h - 1, [&p, transform](int v) {
    transform(p.re.data() + (size_t)v * p.w, p.im.data() + (size_t)v * p.w,
              p.w);
  });
}
} // namespace

namespace FftPlane {
bool sizesAccepted() {
  const Bitmap *bmp = Project::bmp;
  if (powerOfTwo(bmp->clip_w) && powerOfTwo(bmp->clip_h))
    return true;
  Dialog::message("Error", "Image dimensions must be powers of two.");
  return false;
}

Plane::Plane(int width, int height)
    : w(width), h(height), re((size_t)width * height),
      im((size_t)width * height),
      column((size_t)Parallel::threads() * 2 * height) {}

void Plane::forward() {
  rows(*this, Math::forwardFFT);
  columns(*this, Math::forwardFFT);
}

void Plane::inverse() {
  rows(*this, Math::inverseFFT);
  columns(*this, Math::inverseFFT);
}

int magnitudeCode(float re, float im) {
  const float m = std::sqrt(re * re + im * im);
  // Below 1 the logarithm is negative (and undefined at 0).
  if (!(m >= 1.0f))
    return 0;
  // Tested before the cast because an infinite magnitude has no int value. Below the limit,
  // magnitude 100 gives 32 x 2 = 64.
  if (m >= 1e8f)
    return 255;
  return std::clamp((int)(32.0f * std::log10(m)), 0, 255);
}

int phaseCode(float re, float im) {
  // The shift makes the angles start near 0: angle 0 gives 100.53, stored as 100, and the highest
  // code reached is 201.
  const float p = (std::atan2(im, re) + 3.14159f) * 32.0f;
  return std::clamp((int)std::max(p, 0.0f), 0, 255);
}
} // namespace FftPlane
