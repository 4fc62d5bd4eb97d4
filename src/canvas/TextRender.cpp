#include "canvas/TextRender.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/Bitmap.h"

namespace {
// An X pixmap is at most 32767 pixels a side, and 250 characters at 512
// pixels are wider than that, so the line is drawn in strips, each showing
// the part of the string that falls inside it.
const int strip_width = 4096;
} // namespace

Bitmap *TextRender::render(const char *s, int face, int size) {
  fl_open_display();
  fl_font((Fl_Font)face, size);
  // The width of the string as fl_draw sets it: fl_measure would take "@"
  // codes for symbols, which fl_draw prints as they are.
  const int w = std::max(1, (int)std::ceil(fl_width(s)));
  const int h = std::max(1, fl_height());
  const int baseline = h - 1 - fl_descent();

  std::unique_ptr<Bitmap> bmp(new Bitmap(w, h));
  bmp->clear((int)0xffffffff);
  std::vector<unsigned char> strip((size_t)std::min(w, strip_width) * h * 4);
  for (int x0 = 0; x0 < w; x0 += strip_width) {
    const int sw = std::min(strip_width, w - x0);
    Fl_Offscreen surface = fl_create_offscreen(sw, h);
    fl_begin_offscreen(surface);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, sw, h);
    fl_color(FL_BLACK);
    fl_font((Fl_Font)face, size);
    fl_draw(s, -x0, baseline);
    // Four bytes a pixel, red first, alpha 255: the bitmap's own layout.
    fl_read_image(strip.data(), 0, 0, sw, h, 255);
    fl_end_offscreen();
    fl_delete_offscreen(surface);
    for (int y = 0; y < h; y++)
      std::memcpy(bmp->row[y] + x0, strip.data() + (size_t)y * sw * 4,
                  (size_t)sw * 4);
  }
  return bmp.release();
}
