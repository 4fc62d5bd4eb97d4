#include "ui/Editor.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>

#include <algorithm>
#include <new>

#include "app/Project.h"
#include "paint/Brush.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"
#include "ui/GuiMath.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/Separator.h"
#include "ui/kit/Widget.h"

namespace Editor {
Palette *undo_palette = nullptr;
int begin_undo = 0;
int ramp_state = 0;
int ramp_begin = 0;
int oldsvx = 0, oldsvy = 0;

namespace Items {
DialogWindow *dialog = nullptr;
Widget *hue = nullptr, *sat_val = nullptr, *palette = nullptr;
Widget *color = nullptr;
Fl_Button *insert = nullptr, *remove = nullptr, *replace = nullptr;
Fl_Button *undo = nullptr, *rgb_ramp = nullptr, *hsv_ramp = nullptr;
Fl_Button *done = nullptr;
} // namespace Items
} // namespace Editor

using namespace Editor;
using namespace Editor::Items;

namespace {
void paintHsv(int *h, int *s, int *v) {
  const int c = Project::brush->color;
  Blend::rgbToHsv(getr(c), getg(c), getb(c), h, s, v);
}

// The hue strip selects a row per 6 hue steps; the field's selection is
// value * 256 + saturation.
void pickersFromPaint() {
  int h, s, v;
  paintHsv(&h, &s, &v);
  hue->var = h / 6;
  sat_val->var = v * 256 + s;
  hue->redraw();
  sat_val->redraw();
}

// The colour under the pickers' selections.
int pickedColor() {
  return Gui::hsvPixel(6 * hue->var, sat_val->var % 256, sat_val->var / 256);
}

void setPaint(int c) {
  Project::brush->color = c;
  Gui::updateColor(c);
}

// The 9 x 9 outline around (cx, cy), drawn with XOR so that drawing it again
// erases it.
void xorMarker(int cx, int cy) {
  sat_val->bitmap->xorRect(cx - 4, cy - 4, cx + 4, cy + 4);
}

// The marker for the field's selection, held 4 pixels inside the field.
void drawMarker() {
  oldsvx = std::clamp(sat_val->var % 256, 4, 251);
  oldsvy = std::clamp(sat_val->var / 256, 4, 251);
  xorMarker(oldsvx, oldsvy);
}

void drawField(int h) {
  Bitmap *field = sat_val->bitmap;
  Bitmap *strip = hue->bitmap;
  field->clear((int)0xff000000);
  strip->clear((int)0xff000000);
  for (int y = 0; y < 256; y++) {
    int *p = field->row[y];
    for (int x = 0; x < 256; x++)
      p[x] = Gui::hsvPixel(h, x, y);
    strip->hline(0, y, 23, Gui::hsvPixel(6 * y, 255, 255), 0);
  }
}

void showColor() {
  color->bitmap->clear(Project::brush->color);
  color->redraw();
}

// An ordinary click in the swatch grid: the (corrected) selected entry
// becomes the paint colour and the first end of any later ramp.
void select() {
  Gui::checkPalette(palette, &palette->var);
  // Without colours there is no cell to keep: Insert then starts the palette.
  if (Project::palette->max <= 0)
    palette->var = 0;
  ramp_begin = palette->var;
  pickersFromPaint();
  setHsv(true);
}

// The palette keeps opaque colours, whatever the paint colour's alpha.
int opaquePaint() {
  return Project::brush->color | (int)0xff000000;
}

void saveUndo() {
  Project::palette->copy(undo_palette);
  begin_undo = 1;
}

// After a change to the palette: both grids show it, and the selected entry
// is the paint colour again (the main panel's redraw picks its entry 0).
void showEdit() {
  Project::palette->draw(palette);
  Gui::drawPalette();
  select();
}

// Entry a + k of a ramp of d steps from `from` to `to`: the running value
// from + k (to - from) / d, truncated. It is computed exactly rather than by
// adding a rounded step k times, which can fall just short of a whole
// number; the value is never negative, so truncating rounds down.
int rampValue(int from, int to, int k, int d) {
  return (from * d + k * (to - from)) / d;
}

void rgbRampEntries(int *data, int a, int b) {
  const int d = b - a, A = data[a], B = data[b];
  for (int k = 0; k < d; k++)
    data[a + k] = makeRgb(rampValue(getr(A), getr(B), k, d),
                          rampValue(getg(A), getg(B), k, d),
                          rampValue(getb(A), getb(B), k, d));
}

// The hue runs straight from one end's to the other's, never across the
// red end of the scale. Entry a is left as it is: converted there and back
// it could come out a step off its own colour.
void hsvRampEntries(int *data, int a, int b) {
  const int d = b - a;
  int ha, sa, va, hb, sb, vb;
  Blend::rgbToHsv(getr(data[a]), getg(data[a]), getb(data[a]), &ha, &sa, &va);
  Blend::rgbToHsv(getr(data[b]), getg(data[b]), getb(data[b]), &hb, &sb, &vb);
  for (int k = 1; k < d; k++)
    data[a + k] =
        Gui::hsvPixel(rampValue(ha, hb, k, d), rampValue(sa, sb, k, d),
                      rampValue(va, vb, k, d));
}

// The second click of a ramp, on cell c. A cell beyond the last colour has
// no colour to end on, and nothing is changed.
void makeRamp(int c) {
  Palette *pal = Project::palette;
  const int kind = ramp_state;
  ramp_state = 0;
  Fl_Button *button = kind == 1 ? rgb_ramp : hsv_ramp;
  button->value(0);
  button->redraw();
  // The selection stays on the first end.
  palette->var = ramp_begin;
  palette->redraw();
  if (c < 0 || c >= pal->max)
    return;
  saveUndo();
  const int a = std::min(ramp_begin, c), b = std::max(ramp_begin, c);
  if (b > a) {
    if (kind == 1)
      rgbRampEntries(pal->data, a, b);
    else
      hsvRampEntries(pal->data, a, b);
  }
  // Redrawing the main panel makes its entry 0 the paint colour; a ramp
  // leaves the paint colour as it was.
  const int paint = Project::brush->color;
  pal->draw(palette);
  Gui::drawPalette();
  Gui::updateColor(paint);
}

void startRamp(Fl_Button *button, int kind) {
  if (ramp_state != 0)
    return;
  // Shown pressed until the ramp's other end is clicked.
  button->value(1);
  button->redraw();
  ramp_state = kind;
}

Fl_Button *button(int x, int y, const char *label, Fl_Callback *cb) {
  Fl_Button *b = new Fl_Button(x, y, 96, 24, label);
  b->callback(cb);
  return b;
}
} // namespace

namespace Editor {
void init() {
  dialog = new DialogWindow(608, 312, "Palette Editor");
  hue = new Widget(dialog, 8, 8, 24, 256, "Hue", 24, 1, getHue);
  sat_val =
      new Widget(dialog, 40, 8, 256, 256, "Saturation/Value", 1, 1, getSatVal);
  insert = button(304, 8, "Insert", insertColor);
  Items::remove = button(304, 48, "Delete", removeColor);
  replace = button(304, 88, "Replace", replaceColor);
  undo = button(304, 144, "Undo", getUndo);
  rgb_ramp = button(304, 200, "RGB Ramp", rgbRamp);
  hsv_ramp = button(304, 240, "HSV Ramp", hsvRamp);
  palette =
      new Widget(dialog, 408, 8, 192, 192, "Palette", 24, 24, checkPalette);
  color = new Widget(dialog, 408, 208, 192, 56, "Color", 0, 0, nullptr);
  new Separator(dialog, 2, 272, 604, 2, "");
  done = button(504, 280, "Done", close);
  dialog->callback(close);
  dialog->end();
  dialog->set_modal();
  undo_palette = new Palette();
}

void begin() {
  Project::palette->draw(palette);
  // Selected and ramped from entry 0 until a swatch is clicked; this also
  // keeps the selection on a colour when the palette has shrunk meanwhile.
  palette->var = 0;
  pickersFromPaint();
  setHsv(true);
  dialog->show();
  begin_undo = 0;
  ramp_begin = 0;
  ramp_state = 0;
  // A ramp left pending when the editor was closed is forgotten.
  rgb_ramp->value(0);
  hsv_ramp->value(0);
}

void setHsv(bool full) {
  if (full) {
    int h, s, v;
    paintHsv(&h, &s, &v);
    // A grey has no hue of its own: the field shows the hue chosen on the
    // strip, which a click in the field will then paint with.
    drawField(s == 0 ? 6 * hue->var : h);
  } else {
    xorMarker(oldsvx, oldsvy);
  }
  drawMarker();
  hue->redraw();
  sat_val->redraw();
  showColor();
}

void getHue(Fl_Widget *, void *) {
  setPaint(pickedColor());
  setHsv(true);
}

void getSatVal(Fl_Widget *, void *) {
  setPaint(pickedColor());
  setHsv(false);
}

void checkPalette(Fl_Widget *, void *) {
  // The press that ends a ramp keeps the pointer until its release: moving
  // on from there must not select the cells it passes.
  static bool ending_ramp = false;
  if (Fl::event() != FL_DRAG)
    ending_ramp = false;
  if (ending_ramp) {
    palette->var = ramp_begin;
    return;
  }
  if (ramp_state == 0) {
    select();
  } else {
    ending_ramp = Fl::event() == FL_PUSH;
    makeRamp(palette->var);
  }
}

void insertColor(Fl_Widget *, void *) {
  saveUndo();
  Project::palette->insertColor(opaquePaint(), palette->var);
  showEdit();
}

void removeColor(Fl_Widget *, void *) {
  Palette *pal = Project::palette;
  saveUndo();
  pal->deleteColor(palette->var);
  // An empty palette (a file without colours) keeps the selection at 0.
  if (palette->var >= pal->max)
    palette->var = std::max(pal->max - 1, 0);
  showEdit();
}

void replaceColor(Fl_Widget *, void *) {
  saveUndo();
  Project::palette->replaceColor(opaquePaint(), palette->var);
  showEdit();
}

void getUndo(Fl_Widget *, void *) {
  if (!begin_undo)
    return;
  begin_undo = 0;
  undo_palette->copy(Project::palette);
  showEdit();
}

void rgbRamp(Fl_Widget *, void *) {
  startRamp(rgb_ramp, 1);
}

void hsvRamp(Fl_Widget *, void *) {
  startRamp(hsv_ramp, 2);
}

void close(Fl_Widget *, void *) {
  dialog->hide();
  // Without memory for the table the edits are given up: the palette is
  // back to the colours its table was built for, and both panels show them.
  try {
    Project::palette->fillTable();
  } catch (const std::bad_alloc &) {
    Gui::drawPalette();
    Dialog::outOfMemory();
  }
}
} // namespace Editor
