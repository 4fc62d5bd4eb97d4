#include <algorithm>

#include "app/Project.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/Mix.h"
#include "fx/Tonal.h"
#include "paint/Brush.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace Colorize {
// Gives every pixel the brush colour's hue at its own luminance; the
// pixel's saturation, raised to at least 64, tempers the brush's.
void apply() {
  const int paint = Project::brush->color;
  int hp, sp, vp;
  Blend::rgbToHsv(getr(paint), getg(paint), getb(paint), &hp, &sp, &vp);
  // The colour depends only on the pixel's saturation, raised to 64.
  int colour[256];
  for (int s1 = 0; s1 < 256; s1++) {
    const int s = std::max(s1, 64);
    colour[s1] = Mix::hsvToRgb(hp, s * sp / (s + sp), vp);
  }
  Tonal::mapColors([&colour](int c) {
    // Blend::colorize at transparency 0: the colour moved to the pixel's
    // luminance.
    return Mix::keepLum(colour[Tonal::saturation(c)], getl(c));
  });
}
} // namespace Colorize

void FX::colorize() {
  immediate(Colorize::apply);
}
