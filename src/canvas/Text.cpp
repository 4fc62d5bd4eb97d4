#include "canvas/Text.h"

#include <FL/fl_utf8.h>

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
// The rendered text, black glyphs on white; state 1 while it is current
// (or while a text that could not be rendered waits for a change).
Bitmap *temp = nullptr;
int state = 0;
Text::Renderer renderer = TextRender::render;

// The ink of temp as runs of pixels along its rows, so that moving the
// preview touches only the text's own cells in the coverage map.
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

void freeTemp() {
  delete temp;
  temp = nullptr;
  ink.clear();
  previewed = false;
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
      ink.push_back({y, x1, x});
    }
  }
}

// Renders the panel's text with a space on either side. A text that is too
// long leaves everything as it is and returns false.
bool renderText() {
  const char *text = Gui::getTextInput();
  if (fl_utf_nb_char((const unsigned char *)text, (int)std::strlen(text)) >
      Text::max_length)
    return false;
  state = 1;
  freeTemp();
  try {
    const std::string s = " " + std::string(text) + " ";
    temp = renderer(s.c_str(), Gui::getFontFace(), Gui::getFontSize());
    findInk();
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
  return x - temp->w / 2;
}
inline int topOf(int y) {
  return y - temp->h / 2;
}

void setRect(int x, int y) {
  Project::stroke->size(x - temp->w / 2, y - temp->h / 2, x + temp->w / 2,
                        y + temp->h / 2);
}

// Takes the text's ink shown last out of the coverage map.
void unplace() {
  if (previewed)
    for (const Run &r : ink)
      Project::map->hline(preview_left + r.x1, preview_top + r.y,
                          preview_left + r.x2, 0);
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
void stamp(int left, int top) {
  Bitmap *bmp = Project::bmp;
  const int color = Project::brush->color;
  const int trans = Project::brush->trans;
  const bool smooth = Gui::getTextSmooth() != 0;
  for (int i = 0; i < temp->h; i++) {
    const int *p = temp->row[i];
    for (int j = 0; j < temp->w; j++) {
      const int c = p[j];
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
  if (state == 0 || !temp)
    return;
  const int x = view->image_x, y = view->image_y;
  // The rectangle around the click, even when the last preview was drawn
  // elsewhere (the view scrolled under a still pointer).
  setRect(x, y);
  if (!Undo::push()) {
    Dialog::outOfMemory();
    return;
  }
  Stroke *stroke = Project::stroke;
  Clone::move(x, y);
  Clone::refresh(stroke->x1, stroke->y1, stroke->x2, stroke->y2);
  {
    Blend::Scope mode(Project::brush->blend);
    stamp(leftOf(x), topOf(y));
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
  if (!temp)
    return;
  place(view->image_x, view->image_y);
  redraw(view);
}

void Text::done(View *) {
  freeTemp();
  state = 0;
}

void Text::redraw(View *view) {
  view->drawMain(false);
  if (temp && previewed)
    Project::stroke->preview(view->back_buffer, view->ox, view->oy, view->zoom);
  view->redraw();
}

bool Text::isActive() {
  return false;
}

void Text::reset() {
  state = 0;
}

void Text::setRenderer(Renderer render) {
  renderer = render ? render : TextRender::render;
}
