/*
 * Shows a bitmap as a picture, or as a grid of cells from which the pointer selects one. A push or
 * drag turns the pointer position into the cell number var, runs the callback and asks for a
 * redraw, and draw() turns var back into the cell to mark. The static helpers load icons and place
 * controls for the rest of the kit too.
 */
#include "ui/kit/Widget.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>

#include "app/Project.h"
#include "file/File.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"

Widget::Widget(Fl_Group *g, int x, int y, int w, int h, const char *label,
               const unsigned char *png, int sx, int sy, Fl_Callback *cb)
    : Fl_Widget(x, y, w, h, label), var(0), stepx(sx), stepy(sy), group(g) {
  bitmap = loadImage(png);
  image = imageOf(bitmap);
  // The highlight is a separate copy, so lightening it leaves the plain picture as loaded.
  highlight = new Bitmap(bitmap->w, bitmap->h);
  bitmap->blit(highlight, 0, 0, 0, 0, bitmap->w, bitmap->h);
  highlight_image = imageOf(highlight);
  use_highlight = stepx > 0 && stepy > 0;

  {
    // The block ends the scope object's life right after this one fill.
    Blend::Scope lighten(Blend::LIGHTEN);
    highlight->rectfill(0, 0, highlight->w - 1, highlight->h - 1,
                        Project::theme_highlight_color, 96);
  }

  attach(this, g, x, y, w, h, &var, cb);
}

// Starts with an opaque black bitmap for other code to paint; with no highlight copy, draw() uses
// the same image for the base and the marked cell.
Widget::Widget(Fl_Group *g, int x, int y, int w, int h, const char *label,
               int sx, int sy, Fl_Callback *cb)
    : Fl_Widget(x, y, w, h, label), var(0), stepx(sx), stepy(sy), group(g),
      bitmap(new Bitmap(w, h)), highlight(nullptr), image(nullptr),
      highlight_image(nullptr), use_highlight(false) {
  bitmap->clear((int)0xff000000);
  image = imageOf(bitmap);
  attach(this, g, x, y, w, h, &var, cb);
}

Widget::~Widget() {
  // Both images point into the bitmaps' memory, so they are deleted before them.
  delete highlight_image;
  delete image;
  delete highlight;
  delete bitmap;
}

void Widget::draw() {
  // Other code paints into the bitmaps between redraws; the toolkit's cached
  // copy would hide that.
  image->uncache();
  if (highlight_image)
    highlight_image->uncache();

  if (stepx >= 0 && stepy >= 0)
    fl_draw_box(FL_BORDER_BOX, x(), y(), w(), h(), FL_BACKGROUND_COLOR);

  // One-pixel steps mean a continuous strip, shown lightened as a whole; in a grid of larger cells
  // just the selected one is lightened.
  Fl_RGB_Image *base =
      use_highlight && (stepx <= 1 || stepy <= 1) ? highlight_image : image;
  base->draw(x(), y());

  // A zero step would leave no cell to mark (and nothing to divide by).
  if ((stepx > 1 || stepy > 1) && stepx > 0 && stepy > 0) {
    const int cols = w() / stepx;
    if (cols < 1)
      return;
    // With a width of 96 and a stepx of 24 there are 4 columns, so var 5 marks column 1 of row 1.
    const int column = var % cols;
    const int row = var / cols;
    const int cx = x() + column * stepx;
    const int cy = y() + row * stepy;

    fl_push_clip(cx, cy, stepx, stepy);
    // Covers the old cell first, since transparent icon pixels would let the unmarked picture show
    // through.
    fl_draw_box(FL_BORDER_BOX, x(), y(), w(), h(), FL_BACKGROUND2_COLOR);
    // Shown one pixel up and left, as if pressed.
    (use_highlight ? highlight_image : image)
        ->draw(cx, cy, stepx, stepy, column * stepx + 1, row * stepy + 1);
    fl_pop_clip();
    // A one-pixel step still gets a frame two pixels wide.
    fl_draw_box(FL_BORDER_FRAME, cx, cy, std::max(stepx, 2), std::max(stepy, 2),
                FL_INACTIVE_COLOR);
  }
}

int Widget::handle(int event) {
  switch (event) {
  case FL_ENTER:
    // Accepting the pointer is what makes the toolkit show the tooltip.
    return 1;
  case FL_PUSH:
  case FL_DRAG: {
    // A picture without positive steps has no cells and leaves the click to others.
    if (stepx <= 0 || stepy <= 0)
      return 0;
    const int cols = w() / stepx;
    const int rows = h() / stepy;
    // A drag goes on outside the widget, so the cell is clamped to the grid: with 4 columns and 2
    // rows of 24 pixels, a pointer at (30, 100) from the corner gives column 1, row 1, var 5.
    const int column =
        std::max(std::min((Fl::event_x() - x()) / stepx, cols - 1), 0);
    const int row =
        std::max(std::min((Fl::event_y() - y()) / stepy, rows - 1), 0);
    var = row * cols + column;
    do_callback();
    redraw();
    return 1;
  }
  default:
    return 0;
  }
}

// Ends the program when decoding fails, so callers can use the result without a null check. They
// own the bitmap.
Bitmap *Widget::loadImage(const unsigned char *png) {
  Bitmap *bmp = File::loadPngFromArray(png, 0);
  if (!bmp) {
    fl_message_title("Error");
    fl_message("Could not load image.");
    std::exit(1);
  }
  return bmp;
}

// Toolkit coordinates count from the enclosing window, so a plain group adds its own position
// while a window's children start again at 0.
void Widget::groupOrigin(Fl_Group *g, int *gx, int *gy) {
  if (g->as_window()) {
    *gx = 0;
    *gy = 0;
  } else {
    *gx = g->x();
    *gy = g->y();
  }
}

void Widget::place(Fl_Widget *widget, Fl_Group *g, int x, int y, int w, int h) {
  int gx, gy;
  groupOrigin(g, &gx, &gy);
  widget->resize(x + gx, y + gy, w, h);
}

void Widget::attach(Fl_Widget *widget, Fl_Group *g, int x, int y, int w, int h,
                    int *var, Fl_Callback *cb) {
  place(widget, g, x, y, w, h);
  // The tooltip shares the label's pointer, so that text must outlive the widget.
  widget->tooltip(widget->label());
  widget->user_data(var);
  if (cb)
    widget->callback(cb, var);
}

// The pixel layout is the bytes red, green, blue, alpha: the toolkit's RGBA,
// so the image can show the bitmap's own memory.
Fl_RGB_Image *Widget::imageOf(Bitmap *bmp) {
  // The image neither copies nor owns the pixels, so bmp must outlive it.
  return new Fl_RGB_Image(reinterpret_cast<const uchar *>(bmp->data), bmp->w,
                          bmp->h, 4);
}

int Widget::labelWidth(Fl_Widget *widget) {
  const char *text = widget->label();
  // An empty label measures nothing, without loading a font.
  if (!text || !*text)
    return 0;
  // A zero width on entry asks for the size without wrapping.
  int lw = 0, lh = 0;
  widget->measure_label(lw, lh);
  return lw;
}
