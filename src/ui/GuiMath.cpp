/*
 * Converts ring, square and strip selections to colour components and back, and pixels and zoom
 * factors to text. The functions keep no state; a ring or square selection packs its cell as row *
 * width + column.
 */
#include "ui/GuiMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "raster/Blend.h"
#include "raster/Pixel.h"

namespace Gui {
namespace {
// Radians per hue step: 6.2832 / 1536.
const double hue_angle = 0.004090611979166666;
} // namespace

int hsvPixel(int h, int s, int v) {
  int r, g, b;
  Blend::hsvToRgb(h, s, v, &r, &g, &b);
  return makeRgb(r, g, b);
}

int ringHue(int ring_var) {
  const int dx = ring_var % 96 - 48;
  const int dy = ring_var / 96 - 48;
  const float angle = std::atan2((float)dy, (float)dx);
  const int h = (int)(angle * 244.46);
  // atan2 yields -pi to pi, so h can be negative: the cell straight above the centre (dx 0, dy
  // -48) gives -383, which becomes 1153.
  return (h + 1536) % 1536;
}

int ringVarForHue(int h) {
  // Radius 41 lies halfway across the ring's 38..44 band.
  const float a = (float)(h * hue_angle);
  // Each coordinate is cut to a whole number before the row is multiplied by 96; hue 0 gives 48 *
  // 96 + 89 = 4697.
  return (int)(48 + 41 * std::sin(a)) * 96 + (int)(48 + 41 * std::cos(a));
}

int squareSaturation(int square_var) {
  return (int)((square_var % 48) * 5.43);
}

int squareValue(int square_var) {
  return (int)((square_var / 48) * 5.43);
}

int squareVarFor(int s, int v) {
  // 5.42 rather than the 5.43 of the way back keeps 255 on the last row and
  // column (255 / 5.42 = 47.04).
  return (int)(v / 5.42) * 48 + (int)(s / 5.42);
}

int stripTrans(int strip_var) {
  return (int)(strip_var * 2.685);
}

bool parseHexColor(const char *text, int *pixel) {
  unsigned v = 0;
  if (std::sscanf(text, "%6x", &v) != 1)
    return false;
  // A typed minus sign wraps in the unsigned read, so -1 arrives as 0xffffffff and ends up here.
  if (v > 0xffffff)
    *pixel = makeRgb(255, 255, 255);
  else
    *pixel = makeRgb((int)(v >> 16), (int)((v >> 8) & 255), (int)(v & 255));
  return true;
}

void formatHexColor(int pixel, char *text, size_t size) {
  std::snprintf(text, size, "%06x",
                getr(pixel) << 16 | getg(pixel) << 8 | getb(pixel));
}

void formatZoom(float zoom, char *text, size_t size) {
  std::snprintf(text, size, "%2.3f", zoom);
}

int swatchPixel(int color, int trans, int x, int y) {
  return overCheckerboard(color, x, y, trans);
}
} // namespace Gui
