#include "canvas/View.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Project.h"
#include "canvas/BackBuffer.h"
#include "canvas/Tool.h"
#include "file/File.h"
#include "paint/Clone.h"
#include "paint/Stroke.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Gui.h"

namespace {
// The next draw copies the whole view even while a tool is active.
bool ignore_tool = false;
// Screen position of the clone cursor as last drawn.
int oldx1 = 0, oldy1 = 0;

const float zoom_max = 64.0f;
// Bands of rows the render is split into: at most this many, and about a
// quarter of a megapixel each, for a worker costs tens of microseconds to
// start and a band a little over a tenth of a millisecond to stretch.
const int render_bands = 32;
const long long band_pixels = 1 << 18;
// At least this many when the bands go to the screen one by one.
const long long present_bands = 8;
const float zoom_min = 0.125f;

bool toolActive() {
  return Project::tool && Project::tool->isActive();
}

// Clears the rectangle (x1, y1)-(x2, y2) (exclusive) of the view's part of
// the screen-sized back buffer, the only part ever shown, to the theme's
// second background colour, except the top-left cover_w x cover_h that a
// picture is about to cover.
void clearView(Bitmap *back_buffer, int x1, int y1, int x2, int y2,
               int cover_w = 0, int cover_h = 0) {
  const int background = fltkToPixel(Fl::get_color(FL_BACKGROUND2_COLOR));
  const int cw = std::min(x2, back_buffer->w);
  const int ch = std::min(y2, back_buffer->h);
  for (int y = std::max(y1, 0); y < ch; y++) {
    int *row = back_buffer->row[y];
    const int from = std::max(x1, y < cover_h ? cover_w : 0);
    if (from < cw)
      std::fill(row + from, row + cw, background);
  }
}

// Grid shading on packed values: lightening pulls each channel toward 255,
// darkening toward 0, both by s / 256; the result is opaque.
inline int lighten(int c, int s) {
  const int rb = (mulShift8((c & 0xff00ff) - 0xff00ff, s) - 1) & 0xff00ff;
  const int g = (mulShift8((c & 0xff00) - 0xff00, s) - 1) & 0xff00;
  return rb | g | (int)0xff000000;
}

inline int darken(int c, int s) {
  const int rb = mulShift8(c & 0xff00ff, s) & 0xff00ff;
  const int g = mulShift8(c & 0xff00, s) & 0xff00;
  return rb | g | (int)0xff000000;
}
} // namespace

// Inside a window of its own the view's position is relative to that
// window, not to the one around it.
View::View(Fl_Group *g, int x, int y, int w, int h, const char *label)
    : Fl_Widget(x + (g->as_window() ? 0 : g->x()),
                y + (g->as_window() ? 0 : g->y()), w, h, label) {
  group = g;
  mouse_x = mouse_y = 0;
  image_x = image_y = 0;
  last_image_x = last_image_y = 0;
  ox = oy = 0;
  zoom = 1;
  fit = false;
  panning = false;
  show_grid = 0;
  grid_x = grid_y = 8;
  nav_x = nav_y = nav_w = nav_h = 0;
  box_x = box_y = box_w = box_h = 0;
  old_box_x = old_box_y = old_box_w = old_box_h = 0;
  aspect_image = aspect_view = 1;
  busy = false;
  buttons = left_button = middle_button = right_button = 0;
  double_click = false;
  shift_down = ctrl_down = false;

  buffer = new BackBuffer();
  back_buffer = new Bitmap(buffer->width(), buffer->height(), buffer->pixels());
  for (int i = 0; i < render_bands; i++)
    bands.push_back(
        new Bitmap(buffer->width(), buffer->height(), buffer->pixels()));
  swap_rb = buffer->swapRB();
  ignore_tool = true;
  drawMain(true);
}

View::~View() {
  delete back_buffer;
  for (Bitmap *b : bands)
    delete b;
  delete buffer;
}

void View::refresh(bool whole, int rx, int ry, int rw, int rh) {
  copy_part = !whole;
  part_x = rx;
  part_y = ry;
  part_w = rw;
  part_h = rh;
  damage(FL_DAMAGE_ALL);
  Fl::flush();
  copy_part = false;
}

bool View::toolRect(int *rx, int *ry, int *rw, int *rh) {
  const Stroke *stroke = Project::stroke;
  const int x0 = std::max(stroke->blitx, 0);
  const int y0 = std::max(stroke->blity, 0);
  int cw = stroke->blitw, ch = stroke->blith;
  if (x0 + cw >= w())
    cw = w() - 1 - x0;
  if (y0 + ch >= h())
    ch = h() - 1 - y0;
  *rx = x0;
  *ry = y0;
  *rw = cw;
  *rh = ch;
  return cw > 0 && ch > 0;
}

// While a tool is active only its stroke's rectangle is copied; with none
// of it in the view nothing is, not even the clone cursor.
void View::refreshNow() {
  if (!toolActive() || ignore_tool) {
    refresh(true, 0, 0, 0, 0);
    return;
  }
  int rx, ry, rw, rh;
  if (toolRect(&rx, &ry, &rw, &rh))
    refresh(false, rx, ry, rw, rh);
}

void View::redraw() {
  refreshNow();
}

void View::redrawRect(int rx, int ry, int rw, int rh) {
  const int x1 = std::max(rx, 0), y1 = std::max(ry, 0);
  const int x2 = std::min(rx + rw, w()), y2 = std::min(ry + rh, h());
  if (x1 < x2 && y1 < y2)
    refresh(false, x1, y1, x2 - x1, y2 - y1);
}

void View::toolRedrawOrMain() {
  if (toolActive())
    Project::tool->redraw(this);
  else
    drawMain(true);
}

View::Stretch View::stretchFor(int sw, int sh) const {
  Stretch s{sw, sh, (int)(zoom * sw), (int)(zoom * sh), 0, 0, 0, 0};
  if (zoom >= 2) {
    s.overx = s.dw - w();
    s.overy = s.dh - h();
  }
  // The stretch draws every column and row of the picture's dw x dh up to
  // the overhang; only the rest of the view is cleared.
  s.cover_w = std::min(w(), s.dw - std::max(s.overx, 0));
  s.cover_h = std::min(h(), s.dh - std::max(s.overy, 0));
  return s;
}

void View::stretchInto(Bitmap *band, const Stretch &s, const Part &p) const {
  band->setClip(p.x, p.y, p.x + p.w - 1, p.y + p.h - 1);
  if (p.w > 0 && p.h > 0)
    Project::bmp->pointStretch(band, ox, oy, s.sw, s.sh, 0, 0, s.dw, s.dh,
                               s.overx, s.overy, swap_rb);
}

View::Part View::cutToView(const Part &p) const {
  const int vw = std::min(w(), back_buffer->w),
            vh = std::min(h(), back_buffer->h);
  const int x1 = std::max(p.x, 0), y1 = std::max(p.y, 0);
  const int x2 = std::min(p.x + p.w, vw), y2 = std::min(p.y + p.h, vh);
  return {x1, y1, std::max(x2 - x1, 0), std::max(y2 - y1, 0)};
}

void View::render(int sw, int sh, bool present,
                  const std::vector<Part> *parts) {
  const Stretch s = stretchFor(sw, sh);
  const int cover_w = s.cover_w, cover_h = s.cover_h;
  buffer->beginWrite();
  const int vw = std::min(w(), back_buffer->w),
            vh = std::min(h(), back_buffer->h);
  // Every pixel of the stretch depends only on its own position, so the
  // view's rows are drawn in bands on every core, each call clipped to its
  // band; what lies beyond the view is never shown. Parts of the view are
  // drawn the same way, one call clipped to each, and show the same pixels
  // as a whole render there.
  std::vector<Part> cut;
  if (parts) {
    for (const Part &p : *parts) {
      const Part c = cutToView(p);
      if (c.w > 0 && c.h > 0)
        cut.push_back(c);
    }
  } else {
    const int count =
        (int)std::clamp((long long)vw * vh / band_pixels,
                        present ? present_bands : 1ll, (long long)render_bands);
    for (int b = 0; b < count; b++)
      cut.push_back(
          {0, vh * b / count, vw, vh * (b + 1) / count - vh * b / count});
  }
  // One band bitmap serves each part: neighbours are merged down to as
  // many, which at worst renders a little more than asked.
  while (cut.size() > (size_t)render_bands) {
    std::vector<Part> merged;
    for (size_t i = 0; i < cut.size(); i += 2) {
      Part m = cut[i];
      if (i + 1 < cut.size())
        m.unite(cut[i + 1]);
      merged.push_back(m);
    }
    cut.swap(merged);
  }
  if (parts)
    for (const Part &p : cut)
      clearView(back_buffer, p.x, p.y, p.x + p.w, p.y + p.h, cover_w, cover_h);
  else
    clearView(back_buffer, 0, 0, vw, vh, cover_w, cover_h);
  auto stretch = [&](int b) {
    stretchInto(bands[(size_t)b], s, cut[(size_t)b]);
  };
  const int count = (int)cut.size();
  if (present) {
    // Each band goes to the screen as soon as it and those above it are
    // done: the server copies it while the cores stretch the next ones.
    window()->make_current();
    Parallel::rows(0, count - 1, stretch, [&](int b) {
      const Part &p = cut[(size_t)b];
      if (p.w > 0 && p.h > 0)
        buffer->copy(p.x, p.y, p.w, p.h, x() + p.x, y() + p.y);
      XFlush(fl_display);
      return true;
    });
    if (!parts)
      clearBeyondBuffer();
  } else {
    Parallel::rows(0, count - 1, stretch);
  }
  if (show_grid)
    drawGrid();
  clean_valid = false;
  cross_drawn = false;
}

void View::drawMain(bool refresh) {
  // A whole view to be copied is presented as it is rendered, unless the
  // grid is drawn over it afterwards, or the window is double-buffered (its
  // toolkit's buffer would show the old view again when the window is
  // next flushed).
  const bool present =
      refresh && (!toolActive() || ignore_tool) && canPresent();
  render(sourceW(), sourceH(), present);
  stale_w = stale_h = 0;
  if (!present) {
    // All of the view was rendered again, so all of it is shown, even while
    // a tool is active, whose own redraw copies only its rectangle.
    if (refresh)
      this->refresh(true, 0, 0, 0, 0);
    return;
  }
  ignore_tool = false;
  if (Gui::getClone() && !panning)
    drawCloneCursor();
  // The rest of the window, as a refresh would.
  Fl::flush();
}

void View::drawMainParts(std::vector<Part> parts) {
  if (stale_w > 0 && stale_h > 0)
    parts.push_back({stale_x, stale_y, stale_w, stale_h});
  stale_w = stale_h = 0;
  // The grid is shaded over the whole view, and a cursor hidden from the
  // rest of the program cannot be taken out: both want the whole view.
  if (!canPresent() || (cross_drawn && (!Gui::getClone() || panning))) {
    drawMain(true);
    return;
  }
  buffer->beginWrite();
  // The cursor goes first, as in drawMainRect, and is drawn again after.
  if (cross_drawn) {
    xorCloneCursor(oldx1, oldy1);
    cross_drawn = false;
  }
  render(sourceW(), sourceH(), true, &parts);
  if (Gui::getClone() && !panning)
    drawCloneCursor();
  Fl::flush();
}

bool View::beginFinished(Part *part) {
  if (!canPresent() || cross_drawn || Gui::getClone())
    return false;
  finished = stretchFor(sourceW(), sourceH());
  *part = cutToView(*part);
  clearView(back_buffer, part->x, part->y, part->x + part->w, part->y + part->h,
            finished.cover_w, finished.cover_h);
  clean_valid = false;
  return true;
}

void View::stretchFinished(const Part &part) {
  stretchInto(bands.front(), finished, part);
}

void View::showFinished(const Part &part) {
  if (part.w <= 0 || part.h <= 0)
    return;
  // Every pixel written since the last copy is final and copied to the
  // screen right now, so an earlier copy that the server has not read yet
  // shows either what it was meant to or these same pixels, and this copy
  // shows them anyway: waiting for the server would only hold the painting
  // up.
  window()->make_current();
  buffer->copy(part.x, part.y, part.w, part.h, x() + part.x, y() + part.y);
  XFlush(fl_display);
}

void View::markStale(int rx, int ry, int rw, int rh) {
  if (rw <= 0 || rh <= 0)
    return;
  Part p{rx, ry, rw, rh};
  if (stale_w > 0 && stale_h > 0)
    p.unite({stale_x, stale_y, stale_w, stale_h});
  stale_x = p.x;
  stale_y = p.y;
  stale_w = p.w;
  stale_h = p.h;
}

bool View::canPresent() {
  return !show_grid && window() && window()->shown() &&
         window()->type() != FL_DOUBLE_WINDOW;
}

int View::sourceW() const {
  return std::min(Project::bmp->w - ox, (int)(w() / zoom) + 2);
}

int View::sourceH() const {
  return std::min(Project::bmp->h - oy, (int)(h() / zoom) + 2);
}

bool View::drawMainRect(int rx, int ry, int rw, int rh) {
  const int vw = std::min(w(), back_buffer->w);
  const int vh = std::min(h(), back_buffer->h);
  const size_t stride = (size_t)back_buffer->w;
  if (!clean_valid) {
    drawMain(false);
    clean.resize(stride * vh);
    for (int y = 0; y < vh; y++)
      std::copy(back_buffer->row[y], back_buffer->row[y] + vw,
                clean.data() + y * stride);
    clean_valid = true;
    return false;
  }
  buffer->beginWrite();
  // The cursor goes first: what is restored over part of it must not be
  // XORed again.
  if (cross_drawn) {
    xorCloneCursor(oldx1, oldy1);
    cross_drawn = false;
  }
  const int x1 = std::max(rx, 0), y1 = std::max(ry, 0);
  const int x2 = std::min(rx + rw, vw), y2 = std::min(ry + rh, vh);
  for (int y = y1; y < y2; y++)
    std::copy(clean.data() + y * stride + x1, clean.data() + y * stride + x2,
              back_buffer->row[y] + x1);
  return true;
}

void View::draw() {
  if (copy_part) {
    buffer->copy(part_x, part_y, part_w, part_h, x() + part_x, y() + part_y);
  } else {
    ignore_tool = false;
    buffer->copy(0, 0, w(), h(), x(), y());
    clearBeyondBuffer();
  }
  if (Gui::getClone() && !panning)
    drawCloneCursor();
}

// A window larger than the screen has a view larger than the back buffer:
// what lies beyond the buffer shows the colour around the picture.
void View::clearBeyondBuffer() {
  const int bw = back_buffer->w, bh = back_buffer->h;
  if (w() <= bw && h() <= bh)
    return;
  fl_color(FL_BACKGROUND2_COLOR);
  if (w() > bw)
    fl_rectf(x() + bw, y(), w() - bw, h());
  if (h() > bh)
    fl_rectf(x(), y() + bh, std::min(w(), bw), h() - bh);
}

void View::xorCloneCursor(int sx, int sy) {
  back_buffer->xorRectfill(sx - 12, sy, sx + 13, sy);
  back_buffer->xorRectfill(sx, sy - 12, sx, sy + 13);
}

void View::drawCloneCursor() {
  int px = Clone::x, py = Clone::y;
  if (toolActive()) {
    px = image_x - Clone::dx;
    py = image_y - Clone::dy;
    if (Clone::mirror & 1)
      px = 2 * Clone::x - px;
    if (Clone::mirror & 2)
      py = 2 * Clone::y - py;
  }
  const int sx = (int)((px - ox) * zoom);
  const int sy = (int)((py - oy) * zoom);
  buffer->beginWrite();
  // A cursor still in the back buffer is taken out first, so that it does
  // not stay behind where only part of the view is rendered again.
  if (cross_drawn)
    xorCloneCursor(oldx1, oldy1);
  xorCloneCursor(sx, sy);
  cross_drawn = true;
  const int squares[2][2] = {{oldx1 - 12, oldy1 - 12}, {sx - 12, sy - 12}};
  for (const auto &s : squares) {
    // Keep the copy inside both the buffer and the view.
    const int x1 = std::max(s[0], 0), y1 = std::max(s[1], 0);
    const int x2 = std::min(s[0] + 26, w()), y2 = std::min(s[1] + 26, h());
    buffer->copy(x1, y1, x2 - x1, y2 - y1, x() + x1, y() + y1);
  }
  oldx1 = sx;
  oldy1 = sy;
}

void View::drawGrid() {
  if (zoom < 1)
    return;
  if (zoom < 2 && (grid_x == 1 || grid_y == 1))
    return;
  const int zx = std::max((int)(grid_x * zoom), 1);
  const int zy = std::max((int)(grid_y * zoom), 1);
  const int s = std::max(128, (int)(224 - zoom));
  const int o = Project::bmp->overscroll;
  const int x0 = -zx + (int)(zoom * (o % grid_x)) - ((int)(ox * zoom) % zx);
  const int y0 = -zy + (int)(zoom * (o % grid_y)) - ((int)(oy * zoom) % zy);
  const int right = std::min(w(), back_buffer->w) - 1;
  const int bottom = std::min(h(), back_buffer->h) - 1;

  auto shade = [&](int x, int y, bool light) {
    if (x < 0 || y < 0 || x > right || y > bottom)
      return;
    int &p = back_buffer->row[y][x];
    p = light ? lighten(p, s) : darken(p, s);
  };

  for (int cy = y0; cy <= bottom; cy += zy) {
    for (int cx = x0; cx <= right; cx += zx) {
      // Top row and left column lightened, bottom row and right column
      // darkened.
      for (int x = std::max(cx, 0); x < cx + zx && x <= right; x++) {
        shade(x, cy, true);
        shade(x, cy + zy - 1, false);
      }
      for (int y = cy + 1; y < cy + zy - 1; y++) {
        shade(cx, y, true);
        shade(cx + zx - 1, y, false);
      }
    }
  }
}

void View::zoomIn(int x, int y) {
  if (fit)
    return;
  const float z = zoom * 2;
  if (z > zoom_max) {
    zoom = zoom_max;
  } else {
    ox = (int)(ox + x / z);
    oy = (int)(oy + y / z);
    zoom = z;
    const Bitmap *bmp = Project::bmp;
    ox = std::max(std::min(ox, (int)(bmp->w - w() / z)), 0);
    oy = std::max(std::min(oy, (int)(bmp->h - h() / z)), 0);
  }
  toolRedrawOrMain();
  Gui::checkZoom();
}

void View::zoomOut(int x, int y) {
  if (fit)
    return;
  const float z = zoom / 2;
  if (z < zoom_min) {
    zoom = zoom_min;
  } else {
    ox = (int)(ox - x / zoom);
    oy = (int)(oy - y / zoom);
    zoom = z;
    const Bitmap *bmp = Project::bmp;
    ox = std::max(std::min(ox, (int)(bmp->w - w() / z)), 0);
    oy = std::max(std::min(oy, (int)(bmp->h - h() / z)), 0);
  }
  drawMain(true);
  if (toolActive())
    Project::tool->redraw(this);
  Gui::checkZoom();
}

void View::computeFit() {
  const Bitmap *bmp = Project::bmp;
  aspect_view = (float)h() / w();
  aspect_image = (float)bmp->h / bmp->w;
  if (aspect_view > aspect_image)
    zoom = (float)w() / bmp->w;
  else
    zoom = (float)h() / bmp->h;
  ox = oy = 0;
}

void View::zoomFit(bool on) {
  if (on) {
    computeFit();
    fit = true;
    toolRedrawOrMain();
    Gui::checkZoom();
  } else {
    fit = false;
    zoom = 1;
    ox = oy = 0;
    toolRedrawOrMain();
    // Loading leaves fit mode this way from any zoom: the read-out must
    // not go on showing the old one.
    Gui::checkZoom();
  }
}

void View::zoomOne() {
  fit = false;
  zoom = 1;
  ox = oy = 0;
  toolRedrawOrMain();
  Gui::checkZoom();
}

void View::resize(int x, int y, int w, int h) {
  Fl_Widget::resize(x, y, w, h);
  if (fit) {
    computeFit();
    drawMain(true);
    Gui::checkZoom();
  }
  ignore_tool = true;
  drawMain(true);
}

void View::scroll(int direction, int amount) {
  const Bitmap *bmp = Project::bmp;
  switch (direction) {
  case 0: {
    const int limit = (int)(bmp->w - w() / zoom);
    if (limit < 0)
      return;
    ox = std::min(limit, (int)(ox + amount / zoom));
    break;
  }
  case 1:
    ox = std::max(0, (int)(ox - amount / zoom));
    break;
  case 2: {
    const int limit = (int)(bmp->h - h() / zoom);
    if (limit < 0)
      return;
    oy = std::min(limit, (int)(oy + amount / zoom));
    break;
  }
  case 3:
    oy = std::max(0, (int)(oy - amount / zoom));
    break;
  default:
    return;
  }
  toolRedrawOrMain();
}

void View::beginMove() {
  const Bitmap *bmp = Project::bmp;
  const float bw = bmp->w, bh = bmp->h;
  // The overview is drawn into the back buffer, which a view larger than
  // the screen overhangs.
  const int vw = std::min(w(), back_buffer->w),
            vh = std::min(h(), back_buffer->h);
  const int gx = group->as_window() ? x() : x() - group->x();
  const int gy = group->as_window() ? y() : y() - group->y();
  aspect_image = bh / bw;
  aspect_view = (float)vh / vw;
  int offx = 0, offy = 0;
  if (aspect_view > aspect_image) {
    nav_w = vw;
    nav_h = (int)(vw * bh / bw);
    if (nav_h > vh)
      nav_h = vh;
    offy = (vh - nav_h) >> 1;
  } else {
    nav_w = (int)(vh / aspect_image);
    nav_h = vh;
    offx = (vw - nav_w) >> 1;
    if (nav_w > vw) {
      nav_w = vw;
      offx = 0;
    }
  }
  nav_x = offx + gx;
  nav_y = offy + gy;

  box_w = (int)(vw * nav_w / zoom / bw);
  box_h = (int)((float)vh / vw * box_w);
  box_x = (int)(ox * nav_w / bw + nav_x);
  box_y = (int)(oy * nav_h / bh + nav_y);
  box_w = std::max(box_w, 1);
  box_h = std::max(box_h, 1);

  buffer->beginWrite();
  clearView(back_buffer, 0, 0, vw, vh);
  clean_valid = false;
  cross_drawn = false;
  if (nav_w > 0 && nav_h > 0)
    Project::bmp->fastStretch(back_buffer, 0, 0, bmp->w, bmp->h, nav_x, nav_y,
                              nav_w, nav_h, swap_rb);
  back_buffer->xorRect(box_x, box_y, box_x + box_w, box_y + box_h);
  old_box_x = box_x;
  old_box_y = box_y;
  old_box_w = box_w;
  old_box_h = box_h;
  ignore_tool = true;
  refreshNow();
}

void View::move() {
  const Bitmap *bmp = Project::bmp;
  box_x = mouse_x - (box_w >> 1);
  box_y = mouse_y - (box_h >> 1);
  box_x = std::max(std::min(box_x, nav_x + nav_w - box_w - 1), nav_x);
  box_y = std::max(std::min(box_y, nav_y + nav_h - box_h - 1), nav_y);
  ox = std::max((int)((box_x - nav_x) / ((float)nav_w / bmp->w)), 0);
  oy = std::max((int)((box_y - nav_y) / ((float)nav_h / bmp->h)), 0);
  if (nav_w < box_w) {
    box_w = nav_w;
    box_x = nav_x;
    ox = 0;
  }
  if (nav_h < box_h) {
    box_h = nav_h;
    box_y = nav_y;
    oy = 0;
  }
  box_w = std::max(box_w, 1);
  box_h = std::max(box_h, 1);
  buffer->beginWrite();
  back_buffer->xorRect(old_box_x, old_box_y, old_box_x + old_box_w,
                       old_box_y + old_box_h);
  back_buffer->xorRect(box_x, box_y, box_x + box_w, box_y + box_h);
  old_box_x = box_x;
  old_box_y = box_y;
  old_box_w = box_w;
  old_box_h = box_h;
  ignore_tool = true;
  refreshNow();
}

namespace {
bool behindModal() {
  return Fl::modal() != nullptr;
}
} // namespace

void View::dropText(const char *text, int length) {
  // Only the first name of a list counts, cut before decoding so that an
  // escaped line break stays part of the name. The whole name is kept: a
  // name cut short could be that of another file.
  std::string name(text, (size_t)std::max(0, length));
  name.resize(name.find_first_of("\r\n") == std::string::npos
                  ? name.size()
                  : name.find_first_of("\r\n"));
  // File managers drop file:// URIs; keep the path of a local one.
  size_t start = 0;
  if (name.compare(0, 7, "file://") == 0) {
    start = 7;
    if (name.compare(7, 10, "localhost/") == 0)
      start += 9;
  }
  std::vector<char> path(name.begin() + (long)start, name.end());
  path.push_back(0);
  File::decodeURI(path.data());
  File::loadFile(path.data());
}

int View::handle(int event) {
  if (busy)
    return 0;
  mouse_x = Fl::event_x() - x();
  mouse_y = Fl::event_y() - y();
  image_x = (int)(mouse_x / zoom + ox);
  image_y = (int)(mouse_y / zoom + oy);
  const int state = Fl::event_state();
  left_button = (state & FL_BUTTON1) ? 1 : 0;
  middle_button = (state & FL_BUTTON2) ? 2 : 0;
  right_button = (state & FL_BUTTON3) ? 4 : 0;
  buttons = left_button | middle_button | right_button;
  double_click = Fl::event_clicks() != 0;
  shift_down = (state & FL_SHIFT) != 0;
  ctrl_down = (state & FL_CTRL) != 0;

  switch (event) {
  case FL_PUSH:
    if (buttons == 1) {
      if (shift_down) {
        Clone::moved = true;
        Clone::x = image_x;
        Clone::y = image_y;
        redraw();
      } else {
        Project::tool->push(this);
      }
    } else if (buttons == 2 && !panning) {
      panning = true;
      beginMove();
    }
    last_image_x = image_x;
    last_image_y = image_y;
    return 1;
  case FL_DRAG:
    if (buttons == 1)
      Project::tool->drag(this);
    else if (buttons == 2 && panning)
      move();
    last_image_x = image_x;
    last_image_y = image_y;
    return 1;
  case FL_RELEASE:
    Project::tool->release(this);
    if (panning) {
      panning = false;
      toolRedrawOrMain();
    }
    if (toolActive())
      Project::tool->redraw(this);
    return 1;
  case FL_MOVE: {
    Project::tool->move(this);
    const Bitmap *bmp = Project::bmp;
    const int cx =
        std::max(std::min(image_x - Project::overscroll, bmp->clip_w - 1), 0);
    const int cy =
        std::max(std::min(image_y - Project::overscroll, bmp->clip_h - 1), 0);
    char coords[64];
    std::snprintf(coords, sizeof(coords), "(%d, %d)", cx, cy);
    Gui::updateCoords(coords);
    last_image_x = image_x;
    last_image_y = image_y;
    return 1;
  }
  case FL_ENTER:
    if (Fl::focus() != this)
      take_focus();
    switch (Gui::getTool()) {
    case Project::GETCOLOR:
    case Project::CROP:
    case Project::FILL:
      window()->cursor(FL_CURSOR_CROSS);
      break;
    case Project::OFFSET:
      window()->cursor(FL_CURSOR_HAND);
      break;
    default:
      window()->cursor(FL_CURSOR_DEFAULT);
      break;
    }
    return 1;
  case FL_LEAVE:
    window()->cursor(FL_CURSOR_DEFAULT);
    return 1;
  case FL_MOUSEWHEEL:
    if (panning)
      return 0;
    if (Fl::event_dy() >= 0)
      zoomOut(mouse_x, mouse_y);
    else
      zoomIn(mouse_x, mouse_y);
    if (toolActive())
      Project::tool->redraw(this);
    return 1;
  case FL_PASTE:
    // Behind a modal dialog (a save asking its options, say) a dropped
    // picture would take the place of the one the dialog is about.
    if (!behindModal())
      dropText(Fl::event_text(), Fl::event_length());
    return 1;
  case FL_DND_ENTER:
  case FL_DND_DRAG:
  case FL_DND_RELEASE:
    return behindModal() ? 0 : 1;
  case FL_FOCUS:
  case FL_UNFOCUS:
  case FL_DND_LEAVE:
    return 1;
  default:
    return 0;
  }
}
