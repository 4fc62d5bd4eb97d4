#ifndef PELMORA_VIEW_H
#define PELMORA_VIEW_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include <algorithm>
#include <vector>

class Bitmap;
class BackBuffer;

// The canvas: shows the project bitmap at a zoom and scroll origin through a
// screen-sized back buffer, and hands mouse events to the current tool.
class View : public Fl_Widget {
public:
  Fl_Group *group;
  Bitmap *back_buffer;
  int mouse_x, mouse_y;
  int image_x, image_y;
  int last_image_x, last_image_y;
  int ox, oy;
  float zoom;
  bool fit;
  bool panning;
  int show_grid;
  int grid_x, grid_y;
  int nav_x, nav_y, nav_w, nav_h;
  int box_x, box_y, box_w, box_h;
  int old_box_x, old_box_y, old_box_w, old_box_h;
  float aspect_image, aspect_view;
  bool busy;
  bool swap_rb;
  int buttons;
  int left_button, middle_button, right_button;
  bool double_click;
  bool shift_down, ctrl_down;

  View(Fl_Group *group, int x, int y, int w, int h, const char *label);
  ~View();

  void draw() override;
  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

  void redraw();
  void drawMain(bool refresh);
  // Renders the back buffer inside the view rectangle (x, y, w, h) as
  // drawMain(false) would, from a copy of the last whole render, so that the
  // overlays drawn there since are gone and those elsewhere stay. Returns
  // false when the image or the view may have changed since that render:
  // the whole view was then rendered afresh.
  bool drawMainRect(int x, int y, int w, int h);
  // A rectangle of the view, x and y its top-left.
  struct Part {
    int x, y, w, h;
    // Grows to the smallest rectangle holding both.
    void unite(const Part &o) {
      const int l = std::min(x, o.x), t = std::min(y, o.y);
      w = std::max(x + w, o.x + o.w) - l;
      h = std::max(y + h, o.y + o.h) - t;
      x = l;
      y = t;
    }
  };
  // Renders the parts of the view afresh from the picture, with the stale
  // rectangle below, and copies them to the window, with the clone cursor
  // and the rest of the window as drawMain(true) would: after a change of
  // the picture inside them, the screen shows what a whole redraw would.
  // Where the parts alone cannot be shown so, the whole view is drawn.
  void drawMainParts(std::vector<Part> parts);
  // Shows parts of the view whose picture pixels are all final while a
  // render goes on painting elsewhere, one at a time, without the clone
  // cursor, the stale rectangle or the rest of the window. beginFinished
  // cuts the part to the view and clears what the picture does not cover;
  // false (nothing drawn) when the view cannot be shown so, and
  // drawMainParts then shows the part. stretchFinished renders the part's
  // pixels: it touches neither the toolkit nor anything but that part of
  // the back buffer, so it may run on a worker while the toolkit's thread
  // paints on, until showFinished copies the part to the screen (without
  // waiting for the server to have read the copies before it). Nothing else
  // may draw the view in between.
  bool beginFinished(Part *part);
  void stretchFinished(const Part &part);
  void showFinished(const Part &part);
  // Adds a rectangle whose overlays (previews) the next drawMainParts must
  // take away, though the picture there has not changed.
  void markStale(int x, int y, int w, int h);
  // Copies the rectangle of the back buffer to the window now.
  void redrawRect(int x, int y, int w, int h);
  // What redraw() copies while a tool is active: the stroke's screen
  // rectangle, cut to the view; false when none of it is inside.
  bool toolRect(int *x, int *y, int *w, int *h);
  void drawGrid();
  void zoomIn(int x, int y);
  void zoomOut(int x, int y);
  void zoomFit(bool on);
  void zoomOne();
  void scroll(int direction, int amount);
  void beginMove();
  void move();
  void drawCloneCursor();

private:
  // With present, the rows are copied to the window as they are done. With
  // parts only they are rendered (and copied).
  void render(int sw, int sh, bool present,
              const std::vector<Part> *parts = nullptr);
  // How the picture's sw x sh columns and rows are stretched onto the view:
  // to dw x dh, an overhang beyond the view at high zoom, the top-left
  // cover_w x cover_h of the view that the picture covers.
  struct Stretch {
    int sw, sh, dw, dh, overx, overy, cover_w, cover_h;
  };
  Stretch stretchFor(int sw, int sh) const;
  // Renders the part of the view into the band bitmap, clipped to the part.
  void stretchInto(Bitmap *band, const Stretch &s, const Part &p) const;
  Part cutToView(const Part &p) const;
  // The stretch of the part that beginFinished prepared.
  Stretch finished{};
  // Whether the view can present its back buffer straight to the screen.
  bool canPresent();
  // The picture's columns and rows that the view shows.
  int sourceW() const;
  int sourceH() const;
  void refreshNow();
  void toolRedrawOrMain();
  void computeFit();
  void dropText(const char *text, int length);
  void refresh(bool whole, int x, int y, int w, int h);
  void xorCloneCursor(int sx, int sy);
  void clearBeyondBuffer();
  BackBuffer *buffer;
  // The back buffer again, once per band of rows that the render stretches
  // on its own core, each clipped to its band.
  std::vector<Bitmap *> bands;
  // The last whole render, for drawMainRect, and whether it still shows the
  // image and the view as they are.
  std::vector<int> clean;
  bool clean_valid = false;
  // What the next draw copies: the whole view, unless a refresh asked for
  // part of it (an exposed window always gets the whole view).
  bool copy_part = false;
  int part_x = 0, part_y = 0, part_w = 0, part_h = 0;
  // The clone cursor is XORed into the back buffer where it was last drawn.
  bool cross_drawn = false;
  // What markStale asked to render again, while stale_w > 0.
  int stale_x = 0, stale_y = 0, stale_w = 0, stale_h = 0;
};

#endif
