#include "canvas/Text.h"

#include <FL/fl_utf8.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/Project.h"
#include "canvas/TextRender.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

namespace {
// The rendered text, black glyphs on white. The whole line (the panel's text
// with a space on either side) is line_w x line_h pixels; temp holds its
// columns from temp_from on, every row, or is null when none is needed.
// Only the columns that can land on the bitmap are drawn: a long line at a
// large size runs tens of thousands of pixels past any picture. state is 1
// while the line is current (or while a text that could not be rendered
// waits for a change); measured while line_w and line_h are known.
Bitmap *temp = nullptr;
int temp_from = 0;
int line_w = 0, line_h = 0;
bool measured = false;
int state = 0;
std::string line;
int line_face = 0, line_size = 0;
const Text::Renderer toolkit = {TextRender::measure, TextRender::render};
Text::Renderer renderer = toolkit;

// The ink of temp as runs of pixels along its rows, in the line's columns,
// so that moving the preview touches only the text's own cells in the
// coverage map.
struct Run {
  int y, x1, x2;
};
std::vector<Run> ink;
bool previewed = false;
int preview_left = 0, preview_top = 0;

// An average below 192.
inline bool isInk(int c) {
  return getr(c) + getg(c) + getb(c) < 576;
}

void freeColumns() {
  delete temp;
  temp = nullptr;
  std::vector<Run>().swap(ink);
  previewed = false;
}

void freeTemp() {
  freeColumns();
  measured = false;
}

void findInk() {
  for (int y = 0; y < temp->h; y++) {
    const int *p = temp->row[y];
    for (int x = 0; x < temp->w; x++) {
      if (!isInk(p[x]))
        continue;
      const int x1 = x;
      while (x + 1 < temp->w && isInk(p[x + 1]))
        x++;
      ink.push_back({y, temp_from + x1, temp_from + x});
    }
  }
}

// The line's columns a..b - 1, cut to the line; false when there are none.
bool cut(int *a, int *b) {
  *a = std::max(*a, 0);
  *b = std::min(*b, line_w);
  return *a < *b;
}

// The first of the line's columns that land on the bitmap's columns
// 0..bw - 1 when the text is centred on x; the others follow it.
inline int firstColumnAt(int x) {
  return line_w / 2 - x;
}

// Whether temp holds the columns a..b - 1 that are on the line.
bool holds(int a, int b) {
  if (!cut(&a, &b))
    return true;
  return temp && a >= temp_from && b <= temp_from + temp->w;
}

// Draws the columns a..b - 1 in place of those held. Without memory the
// text is dropped with the message, and waits for a change.
bool drawColumns(int a, int b) {
  freeColumns();
  try {
    if (cut(&a, &b)) {
      temp = renderer.render(line.c_str(), line_face, line_size, a, b);
      temp_from = a;
      findInk();
    }
  } catch (const std::bad_alloc &) {
    freeTemp();
    Dialog::outOfMemory();
    return false;
  }
  return true;
}

// Draws what lands on the bitmap for the text centred on x, and for every
// pointer position between x and the bitmap, so that moving over the
// picture draws nothing again.
bool drawForPointer(int x) {
  const int bw = Project::bmp->w;
  return drawColumns(firstColumnAt(std::max(x, bw - 1)),
                     firstColumnAt(std::min(x, 0)) + bw);
}

// Measures the panel's text with a space on either side. A text that is too
// long leaves everything as it is and returns false.
bool renderText() {
  const char *text = Gui::getTextInput();
  if (fl_utf_nb_char((const unsigned char *)text, (int)std::strlen(text)) >
      Text::max_length)
    return false;
  state = 1;
  freeTemp();
  line = " " + std::string(text) + " ";
  line_face = Gui::getFontFace();
  line_size = Gui::getFontSize();
  try {
    renderer.measure(line.c_str(), line_face, line_size, &line_w, &line_h);
    measured = true;
  } catch (const std::bad_alloc &) {
    freeTemp();
    Dialog::outOfMemory();
    return true;
  }
  // Other tools leave coverage behind; from here on the preview clears only
  // the cells it set itself and the rectangle it shows.
  Project::map->clear(0);
  return true;
}

// The text's top-left corner when it is centred on (x, y).
inline int leftOf(int x) {
  return x - line_w / 2;
}
inline int topOf(int y) {
  return y - line_h / 2;
}

void setRect(int x, int y) {
  Project::stroke->size(x - line_w / 2, y - line_h / 2, x + line_w / 2,
                        y + line_h / 2);
}

// Takes the text's ink shown last out of the coverage map.
void unplace() {
  if (previewed)
    for (const Run &r : ink)
      Project::map->hline(preview_left + r.x1, preview_top + r.y,
                          preview_left + r.x2, 0);
  previewed = false;
}

// Moves the text's ink in the coverage map to centre it on (x, y).
void place(int x, int y) {
  Map *map = Project::map;
  unplace();
  preview_left = leftOf(x);
  preview_top = topOf(y);
  setRect(x, y);
  // The preview shows every covered cell of the stroke's rectangle, where
  // other commands may have left coverage since (Stained Glass draws its
  // outlines through the map).
  const Stroke *stroke = Project::stroke;
  map->rectfill(stroke->x1, stroke->y1, stroke->x2, stroke->y2, 0);
  for (const Run &r : ink)
    map->hline(preview_left + r.x1, preview_top + r.y, preview_left + r.x2,
               255);
  previewed = true;
}

// Without "Smooth" every ink pixel is painted at the brush transparency;
// with it every pixel that is not white, its grey level weakening the paint.
// Pixels off the picture change nothing unless painting wraps, and are
// skipped: the line's columns j1..j2 - 1 and rows i1..i2 - 1 are painted.
void stamp(int left, int top, int j1, int j2, int i1, int i2) {
  Bitmap *bmp = Project::bmp;
  const int color = Project::brush->color;
  const int trans = Project::brush->trans;
  const bool smooth = Gui::getTextSmooth() != 0;
  for (int i = i1; i < i2; i++) {
    const int *p = temp->row[i];
    for (int j = j1; j < j2; j++) {
      const int c = p[j - temp_from];
      if (smooth) {
        const int d = (getr(c) + getg(c) + getb(c)) / 3;
        if (d != 255)
          bmp->setpixel(left + j, top + i, color, d + (255 - d) * trans / 255);
      } else if (isInk(c)) {
        bmp->setpixel(left + j, top + i, color, trans);
      }
    }
  }
}
} // namespace

Text::~Text() {
  freeTemp();
}

void Text::push(View *view) {
  if (state == 0)
    move(view);
  if (state == 0 || !measured)
    return;
  const int x = view->image_x, y = view->image_y;
  const Bitmap *bmp = Project::bmp;
  const int left = leftOf(x), top = topOf(y);
  // Wrapped painting brings every pixel of the text onto the picture.
  int a = 0, b = line_w, c = 0, d = line_h;
  if (!Clone::wrap) {
    a = bmp->clip_left - left;
    b = bmp->clip_right + 1 - left;
    c = std::max(bmp->clip_top - top, 0);
    d = std::min(bmp->clip_bottom + 1 - top, line_h);
  }
  if (!holds(a, b) && !drawColumns(a, b))
    return;
  // The rectangle around the click, even when the last preview was drawn
  // elsewhere (the view scrolled under a still pointer).
  setRect(x, y);
  Stroke *stroke = Project::stroke;
  // Only clone painting reads the snapshot, and every stroke or stamp that
  // clones takes its own first: without it the stamp would clone the ink it
  // has just laid down, so it is refused like a stroke.
  if (Clone::active) {
    if (!Clone::refresh(stroke->x1, stroke->y1, stroke->x2, stroke->y2)) {
      Dialog::outOfMemory();
      return;
    }
  } else {
    Clone::release();
  }
  if (!Undo::push()) {
    Dialog::outOfMemory();
    return;
  }
  Clone::move(x, y);
  if (cut(&a, &b) && c < d) {
    Blend::Scope mode(Project::brush->blend);
    stamp(left, top, a, b, c, d);
  }
  freeTemp();
  state = 0;
  view->drawMain(true);
}

void Text::drag(View *) {}
void Text::release(View *) {}

void Text::move(View *view) {
  if (state == 0 && !renderText()) {
    // The outline of the text before stays on the canvas otherwise, frozen
    // where it was, though a click stamps nothing now.
    if (previewed) {
      unplace();
      freeTemp();
      view->drawMain(true);
    }
    return;
  }
  if (!measured)
    return;
  const int a = firstColumnAt(view->image_x);
  if (!holds(a, a + Project::bmp->w)) {
    unplace();
    if (!drawForPointer(view->image_x)) {
      view->drawMain(true);
      return;
    }
  }
  place(view->image_x, view->image_y);
  redraw(view);
}

void Text::done(View *) {
  freeTemp();
  state = 0;
}

void Text::redraw(View *view) {
  view->drawMain(false);
  if (measured && previewed)
    Project::stroke->preview(view->back_buffer, view->ox, view->oy, view->zoom);
  view->redraw();
}

bool Text::isActive() {
  return false;
}

void Text::reset() {
  state = 0;
}

void Text::setRenderer(const Renderer *render) {
  renderer = render ? *render : toolkit;
}
