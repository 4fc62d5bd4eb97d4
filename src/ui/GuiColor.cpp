#include <FL/Fl.H>
#include <FL/Fl_Choice.H>

#include <algorithm>
#include <cmath>

#include "app/Project.h"
#include "paint/Brush.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/GuiMath.h"
#include "ui/kit/InputText.h"
#include "ui/kit/Widget.h"

using namespace Gui::Items;

namespace {
// Radians per hue step: 6.2832 / 1536.
const double hue_angle = 0.004090611979166666;

void showHex(int pixel) {
  char s[16];
  Gui::formatHexColor(pixel, s, sizeof(s));
  hexcolor->value(s);
}

void drawRing(float angle) {
  Bitmap *ring = hue->bitmap;
  // The panel grey at three quarters of its brightness.
  const unsigned bg = Fl::get_color(FL_BACKGROUND_COLOR);
  ring->clear(makeRgb((((bg >> 24) & 255) * 3) >> 2,
                      (((bg >> 16) & 255) * 3) >> 2,
                      (((bg >> 8) & 255) * 3) >> 2));
  for (int i = 1; i < 1536; i++) {
    const float a = (float)(i * hue_angle);
    const float c = std::cos(a), s = std::sin(a);
    const int x1 = (int)(48 + 44 * c), y1 = (int)(48 + 44 * s);
    const int x2 = (int)(48 + 38 * c), y2 = (int)(48 + 38 * s);
    const int color = Gui::hsvPixel(i, 255, 255);
    // Two lines a pixel apart leave no gaps between neighbouring spokes.
    ring->line(x1, y1, x2, y2, color, 0);
    ring->line(x1 + 1, y1, x2 + 1, y2, color, 0);
  }
  const int mx = (int)(41 * std::cos(angle) + 48);
  const int my = (int)(41 * std::sin(angle) + 48);
  ring->xorRect(mx - 4, my - 4, mx + 4, my + 4);
}

// The first and last index of the square marker's 9-pixel span, kept inside
// the 48-pixel square.
void markerSpan(int at, int *lo, int *hi) {
  if (at <= 3) {
    *lo = 0;
    *hi = 8;
  } else {
    const int m = std::min(at, 43);
    *lo = m - 4;
    *hi = m + 4;
  }
}

void drawSquare(int h) {
  Bitmap *square = satval->bitmap;
  square->clear((int)0xff000000);
  for (int y = 0; y < 48; y++)
    for (int x = 0; x < 48; x++)
      square->setpixelSolid(
          x, y, Gui::hsvPixel(h, (int)(x * 5.43), (int)(y * 5.43)), 0);
  int x1, x2, y1, y2;
  markerSpan(satval->var % 48, &x1, &x2);
  markerSpan(satval->var / 48, &y1, &y2);
  square->xorRect(x1, y1, x2, y2);
}
} // namespace

namespace Gui {
void checkColor(Fl_Widget *, void *) {
  const int v = hue->var;
  const float angle = std::atan2((float)(v / 96 - 48), (float)(v % 96 - 48));
  const int h = ringHue(v);
  const int s = squareSaturation(satval->var);
  const int value = squareValue(satval->var);

  Brush *brush = Project::brush;
  brush->color = hsvPixel(h, s, value);
  brush->trans = stripTrans(trans->var);
  brush->blend = blend->value();

  drawRing(angle);
  drawSquare(h);
  hue->redraw();
  satval->redraw();
  updateSwatch();
  showHex(brush->color);
}

// The transparency strip and the blending list change only their own
// setting: recomputing the colour from the ring and square would replace an
// exact colour (picked, typed or from the palette) by the nearest one their
// quantised positions give.
void checkBlend(Fl_Widget *, void *) {
  Project::brush->blend = blend->value();
}

void checkTrans(Fl_Widget *, void *) {
  Project::brush->trans = stripTrans(trans->var);
  updateSwatch();
}

void checkHue(Fl_Widget *, void *) {
  checkColor();
}

void checkSatVal(Fl_Widget *, void *) {
  checkColor();
}

void updateColor(int c) {
  if (!hue)
    return;
  int h, s, v;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
  hue->var = ringVarForHue(h);
  satval->var = squareVarFor(s, v);
  hue->do_callback();
  Project::brush->color = c;
  showHex(c);
  updateSwatch();
}

void updateSwatch() {
  Bitmap *bmp = swatch->bitmap;
  const int color = Project::brush->color;
  const int t = Project::brush->trans;
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++)
      bmp->row[y][x] = swatchPixel(color, t, x, y);
  swatch->redraw();
}

void checkHexColor(Fl_Widget *, void *) {
  int pixel;
  // Text without a hexadecimal number keeps the colour as it is.
  if (parseHexColor(hexcolor->value(), &pixel))
    updateColor(pixel);
  showHex(Project::brush->color);
}

void checkPalette(Fl_Widget *w, void *) {
  // The panel's swatch grid, or the palette editor's.
  Widget *grid = w ? static_cast<Widget *>(w) : palette;
  const int n = Project::palette->max;
  const int step = grid->stepx;
  if (n <= 0 || step <= 0)
    return;
  const int cols = grid->w() / step;
  int i = grid->var;
  const int last_row = (n - 1) / cols;
  if (i / cols > last_row)
    i = last_row * cols + i % cols;
  // A cell past the last colour selects the last colour, and its swatch is
  // the one read.
  if (i >= n)
    i = n - 1;
  grid->var = i;
  updateColor(grid->bitmap->getpixel(i % cols * step + 1, i / cols * step + 1));
}
} // namespace Gui
