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
  Tonal::mapColors([hp, sp, vp](int c) {
    const int s1 = std::max(Tonal::saturation(c), 64);
    const int s = s1 * sp / (s1 + sp);
    int r, g, b;
    Blend::hsvToRgb(hp, s, vp, &r, &g, &b);
    // Blend::colorize at transparency 0: Q moved to the pixel's luminance.
    return Mix::keepLum(makeRgba(r, g, b, 0), getl(c));
  });
}
} // namespace Colorize

void FX::colorize() {
  immediate(Colorize::apply);
}
