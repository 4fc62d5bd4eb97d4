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

// The toolkit's text extents are 16-bit numbers (Xft's advance is a short),
// and so are the glyph positions sent to the X server: a string wider than
// 32767 pixels is measured wrong, and drawn wrong from that far in. The
// string is therefore measured in pieces of a few characters, each far
// narrower than that, whose widths add up to the string's (the toolkit
// places glyphs by their whole advances, without kerning), and every strip
// draws only the pieces near it, from a position close to its own left edge.
const int piece_chars = 8;

struct Piece {
  const char *s;
  int n;    // bytes
  double x; // where it starts in the line
};

// The pieces of s, in the current font, and the width of the whole line.
std::vector<Piece> measure(const char *s, double *width) {
  std::vector<Piece> pieces;
  double x = 0;
  const char *p = s;
  while (*p) {
    const char *start = p;
    // Cut only where a character starts: never in a UTF-8 sequence.
    for (int chars = 0; *p && chars < piece_chars; chars++) {
      p++;
      while ((*p & 0xc0) == 0x80)
        p++;
    }
    pieces.push_back({start, (int)(p - start), x});
    x += fl_width(start, (int)(p - start));
  }
  *width = x;
  return pieces;
}
} // namespace

namespace {
// The font selected, the string cut into pieces, and the bitmap's size.
struct Line {
  std::vector<Piece> pieces;
  double width;
  int w, h, baseline;

  Line(const char *s, int face, int size) {
    fl_open_display();
    fl_font((Fl_Font)face, size);
    // The width of the string as fl_draw sets it: fl_measure would take "@"
    // codes for symbols, which fl_draw prints as they are.
    pieces = measure(s, &width);
    w = std::max(1, (int)std::ceil(width));
    h = std::max(1, fl_height());
    baseline = h - 1 - fl_descent();
  }
};
} // namespace

void TextRender::measure(const char *s, int face, int size, int *w, int *h) {
  const Line line(s, face, size);
  *w = line.w;
  *h = line.h;
}

Bitmap *TextRender::render(const char *s, int face, int size) {
  int w, h;
  measure(s, face, size, &w, &h);
  return render(s, face, size, 0, w);
}

// Every strip draws all the pieces that can reach it, at their places in the
// line, so that a strip shows the same pixels wherever it starts.
Bitmap *TextRender::render(const char *s, int face, int size, int from,
                           int to) {
  const Line line(s, face, size);
  const std::vector<Piece> &pieces = line.pieces;
  const int h = line.h;
  from = std::clamp(from, 0, line.w - 1);
  to = std::clamp(to, from + 1, line.w);
  // Glyphs may reach past their advance (italics, side bearings): a piece
  // this close to a strip is drawn into it too.
  const double reach = 2.0 * size;

  std::unique_ptr<Bitmap> bmp(new Bitmap(to - from, h));
  bmp->clear((int)0xffffffff);
  std::vector<unsigned char> strip((size_t)std::min(to - from, strip_width) *
                                   h * 4);
  for (int x0 = from; x0 < to; x0 += strip_width) {
    const int sw = std::min(strip_width, to - x0);
    // The pieces from the first that reaches into the strip to the last
    // that starts before its end, drawn in one call.
    size_t first = 0, last = 0;
    for (size_t i = 0; i < pieces.size(); i++) {
      const double end = i + 1 < pieces.size() ? pieces[i + 1].x : line.width;
      if (end + reach <= x0)
        first = i + 1;
      if (pieces[i].x - reach < x0 + sw)
        last = i + 1;
    }
    Fl_Offscreen surface = fl_create_offscreen(sw, h);
    fl_begin_offscreen(surface);
    fl_color(FL_WHITE);
    fl_rectf(0, 0, sw, h);
    fl_color(FL_BLACK);
    fl_font((Fl_Font)face, size);
    if (first < last) {
      const Piece &start = pieces[first];
      const int bytes =
          (int)(pieces[last - 1].s + pieces[last - 1].n - start.s);
      fl_draw(start.s, bytes, (int)std::lround(start.x - x0), line.baseline);
    }
    // Four bytes a pixel, red first, alpha 255: the bitmap's own layout.
    fl_read_image(strip.data(), 0, 0, sw, h, 255);
    fl_end_offscreen();
    fl_delete_offscreen(surface);
    for (int y = 0; y < h; y++)
      std::memcpy(bmp->row[y] + (x0 - from), strip.data() + (size_t)y * sw * 4,
                  (size_t)sw * 4);
  }
  return bmp.release();
}
