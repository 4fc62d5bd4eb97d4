#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>
#include <FL/x.H>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>

#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/GuiMath.h"
#include "ui/Throttle.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/Group.h"
#include "ui/kit/InputInt.h"
#include "ui/kit/StaticText.h"
#include "ui/kit/ToggleButton.h"
#include "ui/kit/Widget.h"

using namespace Gui::Items;

// The functions that other parts of the program call also run before
// Gui::init (or without it, in tests that drive the tools directly): with no
// window they do nothing and the accessors report the panels' defaults.

namespace {
float progress_value = 0;
float progress_step = 0;
// The percentage the bar shows at its next repaint: what it would show had
// it been refreshed on every 50th unit.
float progress_percent = 0;
// Whether the bar is up and input is held off for it.
bool progress_shown = false;

bool escapeKey() {
  return fl_display && Fl::get_key(FL_Escape);
}
bool (*escape_poll)() = escapeKey;

// Polling the key is a round trip to the X server and a repaint costs a
// whole view: both go by the clock. Ten milliseconds keep Esc immediate to
// the user; ten repaints a second show the work advancing.
Throttle escape_throttle(std::chrono::milliseconds(10));
Throttle repaint_throttle(std::chrono::milliseconds(100));
// The paint mode while there is no "Paint Mode" list to hold it.
int paint_mode_fallback = 0;

struct ToolPanel {
  Group **panel;
  const char *message;
};

const ToolPanel tool_panels[] = {
    {&paint,
     "Middle-click to navigate. Mouse wheel zooms. Esc cancels rendering."},
    {&getcolor, "Click to grab a color from the image."},
    {&crop,
     "Draw a box, then click inside box to move, outside to change size."},
    {&offset, "Click and drag to change image offset."},
    {&text, "Click to stamp text onto the image."},
    {&fill, "Click to fill an area with the selected color."},
};

int themeColor(Fl_Color index) {
  return fltkToPixel(Fl::get_color(index));
}

void showValue(StaticText *box, int value) {
  char s[32];
  std::snprintf(s, sizeof(s), "(%d)", value);
  box->copy_label(s);
}

void restoreAfterProgress() {
  view->drawMain(true);
  progress->value(0);
  progress->copy_label("");
  progress->hide();
  info->show();
  view->busy = false;
  if (progress_shown) {
    progress_shown = false;
    Gui::endBusy();
  }
}

void clearTo(int c) {
  if (!Undo::push()) {
    Dialog::outOfMemory();
    return;
  }
  Bitmap *bmp = Project::bmp;
  bmp->rectfill(bmp->clip_left, bmp->clip_top, bmp->clip_right,
                bmp->clip_bottom, c, 0);
  view->drawMain(true);
}

void redrawPalette() {
  Project::palette->draw(palette);
  palette->redraw();
}

// Runs a change of the palette that ends by rebuilding its lookup table.
// Without memory for the table the palette keeps the colours it had.
template <class Change> void changePalette(Change change) {
  try {
    std::invoke(change, Project::palette);
  } catch (const std::bad_alloc &) {
    Dialog::outOfMemory();
  }
  redrawPalette();
}
} // namespace

namespace Gui {
void checkTool(Fl_Widget *, void *) {
  // The text tool's rendered text, and the offset tool's copy of the
  // picture, are of no use once the tool is left.
  if (Project::tool == Project::text || Project::tool == Project::offset)
    Project::tool->done(view);
  for (const ToolPanel &p : tool_panels)
    (*p.panel)->hide();
  const int t = tool->var;
  if (t >= 0 && t <= 5) {
    Project::setTool(t);
    (*tool_panels[t].panel)->show();
    info->label(tool_panels[t].message);
    if (t == Project::PAINT)
      paint_shape->do_callback();
  }
  Project::tool->reset();
  view->drawMain(true);
}

void checkPaintSize(Fl_Widget *, void *) {
  Brush *brush = Project::brush;
  brush->make(paint_shape->var, brush_sizes[paint_size->var]);
  Bitmap *preview = paint_brush->bitmap;
  preview->clear(themeColor(FL_BACKGROUND2_COLOR));
  const int fg = themeColor(FL_FOREGROUND_COLOR);
  for (int i = 0; i < brush->solid_count; i++)
    preview->setpixelSolid(brush->solidx[i] + 48, brush->solidy[i] + 48, fg, 0);
  paint_brush->redraw();
}

void checkPaintShape(Fl_Widget *, void *) {
  paint_size->do_callback();
}

void checkPaintStroke(Fl_Widget *, void *) {
  Project::stroke->type = paint_stroke->var;
}

void checkPaintEdge(Fl_Widget *, void *) {
  Project::brush->edge = paint_edge->var;
}

void checkPaintMode(Fl_Widget *, void *) {
  Project::brush->aa = 0;
  paint_edge->hide();
  switch (paint_mode->value()) {
  case 1:
    Project::brush->aa = 1;
    break;
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
    paint_edge->show();
    break;
  }
}

void checkWrap(Fl_Widget *, void *) {
  Clone::wrap = wrap->var != 0;
}

void checkClone(Fl_Widget *, void *) {
  Clone::active = clone->var != 0;
}

void checkMirror(Fl_Widget *, void *) {
  Clone::mirror = mirror->var;
}

void checkOrigin(Fl_Widget *, void *) {
  Project::stroke->origin = origin->var != 0;
}

void checkConstrain(Fl_Widget *, void *) {
  Project::stroke->constrain = constrain->var != 0;
}

void checkAlphaMask(Fl_Widget *, void *) {
  Project::brush->alpha_mask = alpha_mask->value();
}

void checkZoomFit(Fl_Widget *, void *) {
  view->zoomFit(zoom_fit->var != 0);
  checkZoom();
}

void checkZoomOne(Fl_Widget *, void *) {
  zoom_fit->var = 0;
  zoom_fit->redraw();
  view->zoomOne();
  checkZoom();
}

void checkZoomIn(Fl_Widget *, void *) {
  view->zoomIn(view->w() / 2, view->h() / 2);
  checkZoom();
}

void checkZoomOut(Fl_Widget *, void *) {
  view->zoomOut(view->w() / 2, view->h() / 2);
  checkZoom();
}

void checkZoom() {
  if (!zoom)
    return;
  char s[32];
  formatZoom(view->zoom, s, sizeof(s));
  zoom->copy_label(s);
}

void checkGrid(Fl_Widget *, void *) {
  view->show_grid = grid->var;
  view->drawMain(true);
  view->redraw();
}

void checkGridX(Fl_Widget *, void *) {
  view->grid_x = std::atoi(gridx->value());
  view->drawMain(true);
}

void checkGridY(Fl_Widget *, void *) {
  view->grid_y = std::atoi(gridy->value());
  view->drawMain(true);
}

void checkCropDo(Fl_Widget *, void *) {
  Project::tool->done(view);
}

void textStartOver(Fl_Widget *, void *) {
  Project::tool->reset();
}

void checkCropValues(int x, int y, int w, int h) {
  if (!crop_x)
    return;
  showValue(crop_x, x);
  showValue(crop_y, y);
  showValue(crop_w, w);
  showValue(crop_h, h);
}

void checkOffsetValues(int x, int y) {
  if (!offset_x)
    return;
  showValue(offset_x, x);
  showValue(offset_y, y);
}

void updateGetColor(int c) {
  if (!getcolor_color)
    return;
  getcolor_color->bitmap->clear(c);
  getcolor_color->redraw();
}

void checkClearToTransparent(Fl_Widget *, void *) {
  if (!Undo::push()) {
    Dialog::outOfMemory();
    return;
  }
  // Stored directly: no blending mode may keep any of the old picture.
  Bitmap *bmp = Project::bmp;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      bmp->row[y][x] = 0x00808080;
  view->drawMain(true);
}

void checkClearToPaintColor(Fl_Widget *, void *) {
  clearTo(Project::brush->color);
}

void checkClearToBlack(Fl_Widget *, void *) {
  clearTo((int)0xff000000);
}

void checkClearToWhite(Fl_Widget *, void *) {
  clearTo((int)0xffffffff);
}

void paletteDefault(Fl_Widget *, void *) {
  changePalette(&Palette::setDefault);
}

void paletteBlackAndWhite(Fl_Widget *, void *) {
  changePalette(&Palette::setBlackAndWhite);
}

void paletteWebSafe(Fl_Widget *, void *) {
  changePalette(&Palette::setWebSafe);
}

void palette3LevelRGB(Fl_Widget *, void *) {
  changePalette(&Palette::set3LevelRGB);
}

void palette4LevelRGB(Fl_Widget *, void *) {
  changePalette(&Palette::set4LevelRGB);
}

void palette332(Fl_Widget *, void *) {
  changePalette(&Palette::set332);
}

void paletteSort(Fl_Widget *, void *) {
  changePalette([](Palette *p) {
    p->sort();
    // The lookup table indexes the entries, so it follows the new order.
    p->fillTable();
  });
}

void drawPalette() {
  if (!palette)
    return;
  redrawPalette();
  palette->var = 0;
  palette->do_callback();
}

Fl_Double_Window *getWindow() {
  return window;
}

View *getView() {
  return view;
}

int getTool() {
  return tool ? tool->var : 0;
}

int getClone() {
  return clone ? clone->var : 0;
}

int getPaintMode() {
  return paint_mode ? paint_mode->value() : paint_mode_fallback;
}

int getFillRange() {
  return fill_range ? std::atoi(fill_range->value()) : 0;
}

int getFontFace() {
  if (!font_browse)
    return 0;
  const int line = font_browse->value();
  return line > 0 ? line - 1 : 0;
}

int getFontSize() {
  return font_size ? std::atoi(font_size->value()) : 12;
}

const char *getTextInput() {
  return text_input ? text_input->value() : "Text";
}

int getTextSmooth() {
  return text_smooth ? text_smooth->value() : 1;
}

void updateCoords(char *text) {
  if (!coords)
    return;
  coords->copy_label(text);
  coords->redraw();
}

void showProgress(float units) {
  if (!view)
    return;
  view->busy = true;
  if (!progress_shown) {
    progress_shown = true;
    Gui::beginBusy();
  }
  progress_value = 0;
  progress_percent = 0;
  // Fewer than 50 units still fill the bar in one step.
  progress_step = units >= 50 ? 100 / (units / 50) : 100;
  startPacing();
  progress->resize(status->x() + window->w() - 264, status->y() + 4, 256, 16);
  info->hide();
  progress->show();
}

int updateProgress(int unit) {
  if (unit % 50 == 0) {
    progress_percent = progress_value;
    progress_value += progress_step;
  }
  const int step = pace();
  if (!view)
    return step == PACE_CANCEL ? -1 : 0;
  if (step == PACE_CANCEL) {
    restoreAfterProgress();
    view->drawMain(true);
    return -1;
  }
  if (step == PACE_REPAINT) {
    view->drawMain(true);
    progress->value(progress_percent);
    char s[16];
    std::snprintf(s, sizeof(s), "%d%%", (int)progress_percent);
    progress->copy_label(s);
    Fl::check();
  }
  return 0;
}

void hideProgress() {
  if (!view)
    return;
  restoreAfterProgress();
}

bool escapeDown() {
  return escape_poll();
}

void startPacing() {
  escape_throttle.restart();
  repaint_throttle.restart();
}

int pace() {
  // A test's own poll is asked on every unit, so that it can stop the work
  // at an exact row.
  const bool test_poll = escape_poll != escapeKey;
  if ((test_poll || escape_throttle.due()) && escapeDown())
    return PACE_CANCEL;
  return repaint_throttle.due() ? PACE_REPAINT : PACE_GO;
}

void setEscapePoll(bool (*poll)()) {
  escape_poll = poll ? poll : escapeKey;
}

void setPaintMode(int mode) {
  if (!paint_mode) {
    paint_mode_fallback = mode;
    return;
  }
  paint_mode->value(mode);
  checkPaintMode();
}
} // namespace Gui
