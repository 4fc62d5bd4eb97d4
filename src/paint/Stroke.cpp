#include "paint/Stroke.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Coverage.h"
#include "paint/SweepAA.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/BlendMix.h"
#include "raster/Map.h"

Stroke::Stroke() {
  x1 = y1 = x2 = y2 = 0;
  origin = constrain = false;
  blitx = blity = blitw = blith = 0;
  beginx = beginy = lastx = lasty = oldx = oldy = 0;
  type = 0;
  polycachex = new int[POLY_CAPACITY];
  polycachey = new int[POLY_CAPACITY];
  edgecachex = new int[EDGE_CAPACITY];
  edgecachey = new int[EDGE_CAPACITY];
  polycount = 0;
}

Stroke::~Stroke() {
  delete[] polycachex;
  delete[] polycachey;
  delete[] edgecachex;
  delete[] edgecachey;
}

namespace {
// Squares up the pointer against the start: the shorter axis is stretched
// to the longer one, keeping the side of the drag (zero counts as positive).
void squareUp(int bx, int by, int *x, int *y) {
  const int dx = std::abs(*x - bx);
  const int dy = std::abs(*y - by);
  if (dy > dx)
    *x = *x >= bx ? bx + dy : bx - dy;
  else
    *y = *y >= by ? by + dx : by - dx;
}

// Every point of the path is recorded; the count is 16-bit and wraps, so a
// very long path overwrites its oldest points instead of overrunning.
void record(Stroke *s, int x, int y) {
  s->polycachex[s->polycount] = x;
  s->polycachey[s->polycount] = y;
  s->polycount++;
}

// Fills the recorded path with full coverage; false when there is no memory
// for the fill's lists of edges.
bool fillPath(Stroke *s, bool aa) {
  Map *map = Project::map;
  try {
    if (aa)
      map->polyfillAA(s->polycachex, s->polycachey, s->polycount, s->y1, s->y2,
                      255);
    else
      map->polyfill(s->polycachex, s->polycachey, s->polycount, s->y1, s->y2,
                    255);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

// Every recorded point is the first one.
bool stillAtStart(const Stroke *s) {
  for (int i = 1; i < s->polycount; i++)
    if (s->polycachex[i] != s->polycachex[0] ||
        s->polycachey[i] != s->polycachey[0])
      return false;
  return true;
}
} // namespace

void Stroke::begin(int x, int y, int ox, int oy, float zoom) {
  const int h = Project::brush->size / 2;
  x1 = x - h - 1;
  y1 = y - h - 1;
  x2 = x + h + 1;
  y2 = y + h + 1;
  beginx = lastx = oldx = x;
  beginy = lasty = oldy = y;
  polycount = 0;
  Clone::move(x, y);
  Project::map->clear(0);
  draw(x, y, ox, oy, zoom);
}

void Stroke::draw(int x, int y, int ox, int oy, float zoom) {
  Map *map = Project::map;
  const int size = Project::brush->size;
  const int h = size / 2;
  x1 = std::min(x1, x - h - 1);
  y1 = std::min(y1, y - h - 1);
  x2 = std::max(x2, x + h + 1);
  y2 = std::max(y2, y + h + 1);

  // With origin the shape is centred on the start: its corners are the
  // pointer and the pointer mirrored through the start.
  const int bx = beginx, by = beginy;
  switch (type) {
  case FREE:
    drawBrushLine(x, y, lastx, lasty, 255);
    makeBlitRect(x, y, lastx, lasty, ox, oy, size, zoom);
    record(this, x, y);
    break;
  case FREE_FILL:
    map->line(x, y, lastx, lasty, 255);
    makeBlitRect(x, y, lastx, lasty, ox, oy, 1, zoom);
    record(this, x, y);
    oldx = x;
    oldy = y;
    break;
  case LINE:
    if (origin) {
      drawBrushLine(2 * bx - lastx, 2 * by - lasty, lastx, lasty, 0);
      drawBrushLine(2 * bx - x, 2 * by - y, x, y, 255);
      this->size(2 * bx - x, 2 * by - y, 2 * x - bx, 2 * y - by);
      x1 -= 48;
      y1 -= 48;
      x2 += 48;
      y2 += 48;
    } else {
      drawBrushLine(lastx, lasty, bx, by, 0);
      drawBrushLine(x, y, bx, by, 255);
    }
    makeBlitRect(x1, y1, x2, y2, ox, oy, size, zoom);
    break;
  case POLYGON:
    map->line(oldx, oldy, lastx, lasty, 0);
    makeBlitRect(lastx, lasty, x, y, ox, oy, 1, zoom);
    record(this, x, y);
    oldx = x;
    oldy = y;
    break;
  case RECT:
  case RECT_FILL:
  case OVAL:
  case OVAL_FILL: {
    if (constrain)
      squareUp(bx, by, &x, &y);
    int ax = bx, ay = by, lx = bx, ly = by;
    if (origin) {
      ax = 2 * bx - x;
      ay = 2 * by - y;
      lx = 2 * bx - lastx;
      ly = 2 * by - lasty;
    }
    switch (type) {
    case RECT:
      drawBrushRect(lx, ly, lastx, lasty, 0);
      drawBrushRect(ax, ay, x, y, 255);
      break;
    case RECT_FILL:
      map->rectfill(lx, ly, lastx, lasty, 0);
      map->rectfill(ax, ay, x, y, 255);
      break;
    case OVAL:
      drawBrushOval(lx, ly, lastx, lasty, 0);
      drawBrushOval(ax, ay, x, y, 255);
      break;
    default:
      map->ovalfill(lx, ly, lastx, lasty, 0);
      map->ovalfill(ax, ay, x, y, 255);
      break;
    }
    if (origin)
      this->size(2 * bx - x, 2 * by - y, 2 * x - bx, 2 * y - by);
    else
      this->size(bx, by, x, y);
    x1 -= 48;
    y1 -= 48;
    x2 += 48;
    y2 += 48;
    makeBlitRect(x1, y1, x2, y2, ox, oy, size, zoom);
    break;
  }
  default:
    break;
  }
  lastx = x;
  lasty = y;
}

void Stroke::polyline(int x, int y, int ox, int oy, float zoom) {
  Map *map = Project::map;
  x1 = std::min(x1, x - 1);
  y1 = std::min(y1, y - 1);
  x2 = std::max(x2, x + 1);
  y2 = std::max(y2, y + 1);
  map->line(oldx, oldy, lastx, lasty, 0);
  for (int i = 0; i + 1 < polycount; i++)
    map->line(polycachex[i], polycachey[i], polycachex[i + 1],
              polycachey[i + 1], 255);
  map->line(oldx, oldy, x, y, 255);
  makeBlitRect(x1, y1, x2, y2, ox, oy, 1, zoom);
  lastx = x;
  lasty = y;
}

bool Stroke::end(int x, int y) {
  Map *map = Project::map;
  const Brush *brush = Project::brush;
  map->thick = 0;
  Clone::refresh(x1, y1, x2, y2);

  const bool path = type == FREE_FILL || type == POLYGON;
  if (path)
    record(this, beginx, beginy);

  if (!brush->aa)
    return !(path && polycount) || fillPath(this, false);

  map->clear(0);
  const int bx = beginx, by = beginy;
  if (constrain && type >= RECT)
    squareUp(bx, by, &x, &y);
  // The far corner: the start, or with origin the pointer mirrored through
  // it.
  const int ax = origin ? 2 * bx - x : bx;
  const int ay = origin ? 2 * by - y : by;
  // One-pixel outlines deposit four times as much so that they stay dense.
  if (brush->size == 1 && type != RECT_FILL && type != OVAL_FILL && !path)
    map->thick = 1;

  switch (type) {
  case FREE:
    // Drags that never left the pixel pressed (a tremor when zoomed in)
    // record only that point again: their segments have no length and
    // would deposit nothing, so the stroke is a click.
    if (polycount < 2 || stillAtStart(this)) {
      map->thick = 1;
      drawBrushAA(x, y, 255);
      drawBrushAA(x, y, 255);
      break;
    }
    for (int i = 0; i + 1 < polycount; i++)
      drawBrushLineAA(polycachex[i + 1], polycachey[i + 1], polycachex[i],
                      polycachey[i], 255);
    break;
  case LINE:
    if (origin)
      drawBrushLineAA(ax, ay, x, y, 255);
    else
      drawBrushLineAA(x, y, bx, by, 255);
    break;
  case RECT:
    if (origin)
      drawBrushRectAA(ax, ay, x, y, 255);
    else
      drawBrushRectAA(x, y, bx, by, 255);
    break;
  case RECT_FILL:
    map->rectfillAA(x, y, ax, ay, 255);
    break;
  case OVAL:
    drawBrushOvalAA(x, y, ax, ay, 255);
    break;
  case OVAL_FILL:
    map->ovalfillAA(x, y, ax, ay, 255);
    break;
  default:
    if (polycount)
      return fillPath(this, true);
    break;
  }
  return true;
}

void Stroke::makeBlitRect(int ax1, int ay1, int ax2, int ay2, int ox, int oy,
                          int size, float zoom) {
  const int sxa = (int)(zoom * (ax1 - ox));
  const int sxb = (int)(zoom * (ax2 - ox));
  const int sya = (int)(zoom * (ay1 - oy));
  const int syb = (int)(zoom * (ay2 - oy));
  const int r = (int)(zoom * ((size + 1) / 2 + 1));
  blitx = std::min(sxa, sxb) - r;
  blity = std::min(sya, syb) - r;
  blitw = std::max(std::abs(sxb - sxa) + 2 * r, 1);
  blith = std::max(std::abs(syb - sya) + 2 * r, 1);
}

void Stroke::size(int ax1, int ay1, int ax2, int ay2) {
  x1 = std::min(ax1, ax2);
  y1 = std::min(ay1, ay2);
  x2 = std::max(ax1, ax2);
  y2 = std::max(ay1, ay2);
}

void Stroke::clip() {
  const Bitmap *bmp = Project::bmp;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, bmp->w - 1);
  y2 = std::min(y2, bmp->h - 1);
}

namespace {
// At a whole zoom from 1:1 up the cells of a run tile the screen exactly.
bool wholeZoom(float zoom) {
  return zoom >= 1 && zoom == (int)zoom;
}

// Calls run(y, from, to) for every run of covered map cells inside the
// stroke's rectangle, which is first cut to the image and the map, and
// within the cells cx1..cx2, cy1..cy2.
template <typename Run>
void forEachCoveredRun(Stroke *s, Run run, int cx1, int cy1, int cx2, int cy2) {
  const Bitmap *bmp = Project::bmp;
  const Map *map = Project::map;
  s->x1 = std::max(s->x1, 0);
  s->y1 = std::max(s->y1, 0);
  s->x2 = std::min({s->x2, bmp->w - 1, map->w - 2});
  s->y2 = std::min({s->y2, bmp->h - 1, map->h - 2});
  const int x1 = std::max(s->x1, cx1), x2 = std::min(s->x2, cx2);
  for (int y = std::max(s->y1, cy1); y <= std::min(s->y2, cy2); y++)
    Coverage::forEachRun(map->row[y], x1, x2,
                         [&](int from, int to) { run(y, from, to); });
}

// Calls plot with the screen rectangle of every covered map cell, as
// forEachCoveredRun finds them.
template <typename Plot>
void forEachCoveredCell(Stroke *s, int ox, int oy, float zoom, Plot plot,
                        int cx1 = INT_MIN, int cy1 = INT_MIN, int cx2 = INT_MAX,
                        int cy2 = INT_MAX) {
  const int a = (int)(ox * zoom);
  const int b = (int)(oy * zoom);
  auto cells = [&](int y, int from, int to) {
    for (int x = from; x <= to; x++)
      plot((int)(zoom * x - a), (int)(zoom * y - b),
           (int)(zoom * x + zoom - 1 - a), (int)(zoom * y + zoom - 1 - b));
  };
  // At a whole zoom the cells' rectangles tile the screen exactly, so a run
  // of covered cells is one rectangle; elsewhere neighbours may share a
  // pixel, which must then be drawn once for each (and negative corners
  // truncate toward zero).
  const bool tiles = wholeZoom(zoom);
  forEachCoveredRun(
      s,
      [&](int y, int from, int to) {
        if (!tiles || zoom * from - a < 0 || zoom * y - b < 0) {
          cells(y, from, to);
          return;
        }
        plot((int)(zoom * from - a), (int)(zoom * y - b),
             (int)(zoom * to + zoom - 1 - a), (int)(zoom * y + zoom - 1 - b));
      },
      cx1, cy1, cx2, cy2);
}

// How many cell rectangles of the colour preview cover each pixel of its
// screen rectangle; the screen columns of each map column's cells; how many
// runs of the rows being counted hold each map column.
std::vector<uint32_t> preview_hits;
std::vector<int> preview_columns;
std::vector<int> preview_left, preview_right;
std::vector<int> preview_runs;

// The colour preview over the clip rectangle of backbuf between whole
// zooms, in normal blending at transparency t.
void previewCounted(Stroke *s, Bitmap *backbuf, int ox, int oy, float zoom,
                    int c, int t, int cx1, int cy1, int cx2, int cy2) {
  // Between whole zooms every cell is a rectangle of a pixel or two of
  // its own, many of them over the same pixels: the mixes of a pixel
  // with one colour give the same whatever their order, so each pixel's
  // rectangles are counted and it is mixed that many times, without a
  // rectangle fill for every cell.
  const int l2 = backbuf->clip_left, t2 = backbuf->clip_top;
  const int r2 = backbuf->clip_right, b2 = backbuf->clip_bottom;
  const int w = r2 - l2 + 1;
  std::vector<uint32_t> &hits = preview_hits;
  hits.assign((size_t)w * (b2 - t2 + 1), 0);
  // A cell's screen columns depend on its map column alone, and so do
  // its screen rows on its map row: the columns are worked out once for
  // the map columns in reach (the corners are those of forEachCoveredCell).
  // Both ends grow with the map column, so the cells that reach into the
  // clip rectangle make one span of map columns.
  const int sa = (int)(ox * zoom), sb = (int)(oy * zoom);
  const int mx1 = std::max(cx1, 0);
  const int mx2 = std::min({cx2, Project::bmp->w - 1, Project::map->w - 2});
  const int cols = std::max(mx2 - mx1 + 1, 0);
  std::vector<int> &left = preview_left, &right = preview_right;
  left.resize(cols);
  right.resize(cols);
  int vx1 = mx2 + 1, vx2 = mx1 - 1;
  for (int x = mx1; x <= mx2; x++) {
    int ax = (int)(zoom * x - sa), bx = (int)(zoom * x + zoom - 1 - sa);
    if (ax > bx)
      std::swap(ax, bx);
    ax = std::max(ax, l2) - l2;
    bx = std::min(bx, r2) - l2;
    left[x - mx1] = ax;
    right[x - mx1] = bx;
    if (ax <= bx) {
      vx1 = std::min(vx1, x);
      vx2 = x;
    }
  }
  // The map rows that share their screen rows are counted together: each
  // run adds to a difference array over map columns, and once the screen
  // rows change every map column adds its count of runs to the screen
  // columns of its cells (a difference array over screen columns, summed
  // into those rows).
  std::vector<int> &runs = preview_runs;
  runs.assign((size_t)cols + 1, 0);
  std::vector<int> &diff = preview_columns;
  diff.assign((size_t)w + 1, 0);
  int top = 0, bottom = -1, run_lo = cols, run_hi = -1;
  auto flush = [&] {
    if (run_lo > run_hi)
      return;
    for (int x = run_lo, m = 0; x <= run_hi; x++) {
      m += runs[x];
      runs[x] = 0;
      diff[left[x]] += m;
      diff[right[x] + 1] -= m;
    }
    runs[run_hi + 1] = 0;
    const int col_lo = left[run_lo], col_hi = right[run_hi];
    int count = 0;
    for (int x = col_lo; x <= col_hi; x++)
      diff[x] = count += diff[x];
    for (int y = top; y <= bottom; y++) {
      uint32_t *h = &hits[(size_t)(y - t2) * w];
      for (int x = col_lo; x <= col_hi; x++)
        h[x] += (uint32_t)diff[x];
    }
    std::fill(diff.begin() + col_lo, diff.begin() + col_hi + 2, 0);
    run_lo = cols;
    run_hi = -1;
  };
  forEachCoveredRun(
      s,
      [&](int y, int from, int to) {
        from = std::max(from, vx1) - mx1;
        to = std::min(to, vx2) - mx1;
        if (from > to)
          return;
        int ay = (int)(zoom * y - sb), by = (int)(zoom * y + zoom - 1 - sb);
        if (ay > by)
          std::swap(ay, by);
        ay = std::max(ay, t2);
        by = std::min(by, b2);
        if (ay > by)
          return;
        if (ay != top || by != bottom) {
          flush();
          top = ay;
          bottom = by;
        }
        runs[from]++;
        runs[to + 1]--;
        run_lo = std::min(run_lo, from);
        run_hi = std::max(run_hi, to);
      },
      cx1, cy1, cx2, cy2);
  flush();
  for (int y = t2; y <= b2; y++) {
    const uint32_t *n = &hits[(size_t)(y - t2) * w];
    int *p = backbuf->row[y] + l2;
    for (int x = 0; x < w; x++)
      // Once a mix leaves the pixel as it is, so would every further one;
      // a pixel of the colour itself is one of those (each channel mixes
      // with its own value), found without the mix.
      for (unsigned k = 0, v = (unsigned)p[x]; k < n[x] && v != (unsigned)c;
           k++) {
        const unsigned mixed = (unsigned)blendMixRgba((int)v, c, t);
        if (mixed == v)
          break;
        p[x] = (int)(v = mixed);
      }
  }
}

int colorFor(bool bgr) {
  int c = Project::brush->color;
  if (bgr)
    c = (c & (int)0xff00ff00) | ((c & 0xff) << 16) | ((c >> 16) & 0xff);
  return c;
}
} // namespace

void Stroke::preview(Bitmap *backbuf, int ox, int oy, float zoom) {
  forEachCoveredCell(this, ox, oy, zoom, [&](int ax, int ay, int bx, int by) {
    backbuf->xorRectfill(ax, ay, bx, by);
  });
}

void Stroke::previewPaint(Bitmap *backbuf, int ox, int oy, float zoom,
                          bool bgr) {
  const int c = colorFor(bgr);
  const int t = Project::brush->trans;
  forEachCoveredCell(this, ox, oy, zoom, [&](int ax, int ay, int bx, int by) {
    backbuf->rectfill(ax, ay, bx, by, c, t);
  });
}

void Stroke::previewPaint(Bitmap *backbuf, int ox, int oy, float zoom, bool bgr,
                          int rx, int ry, int rw, int rh) {
  const int c = colorFor(bgr);
  const int t = Project::brush->trans;
  // Cells a little either side of the rectangle, whatever the rounding of
  // their screen corners (below 1:1 a cell's rectangle also takes in the
  // pixel before it); the clip keeps their paint inside it.
  const double a = (int)(ox * zoom), b = (int)(oy * zoom);
  const int cx1 = (int)std::floor((rx - 1 + a) / zoom) - 1;
  const int cy1 = (int)std::floor((ry - 1 + b) / zoom) - 1;
  const int cx2 = (int)std::ceil((rx + rw + 1 + a) / zoom) + 1;
  const int cy2 = (int)std::ceil((ry + rh + 1 + b) / zoom) + 1;
  const int l = backbuf->clip_left, r = backbuf->clip_right;
  const int tp = backbuf->clip_top, bt = backbuf->clip_bottom;
  backbuf->setClip(std::max(rx, l), std::max(ry, tp), std::min(rx + rw - 1, r),
                   std::min(ry + rh - 1, bt));
  if (backbuf->clip_left > backbuf->clip_right ||
      backbuf->clip_top > backbuf->clip_bottom) {
    forEachCoveredCell(
        this, ox, oy, zoom, [](int, int, int, int) {}, 0, 0, -1, -1);
  } else if (!wholeZoom(zoom) && Blend::current_blend == Blend::trans &&
             t >= 0 && t <= 255) {
    previewCounted(this, backbuf, ox, oy, zoom, c, t, cx1, cy1, cx2, cy2);
  } else {
    forEachCoveredCell(
        this, ox, oy, zoom,
        [&](int ax, int ay, int bx, int by) {
          backbuf->rectfill(ax, ay, bx, by, c, t);
        },
        cx1, cy1, cx2, cy2);
  }
  backbuf->setClip(l, tp, r, bt);
}

void Stroke::drawBrush(int x, int y, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  for (int i = 0; i < b->solid_count; i++)
    map->setpixel(x + b->solidx[i], y + b->solidy[i], c);
}

void Stroke::drawBrushLine(int ax1, int ay1, int ax2, int ay2, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  drawBrush(ax1, ay1, c);
  drawBrush(ax2, ay2, c);
  for (int i = 0; i < b->hollow_count; i++) {
    const int hx = b->hollowx[i], hy = b->hollowy[i];
    map->line(ax1 + hx, ay1 + hy, ax2 + hx, ay2 + hy, c);
  }
}

void Stroke::drawBrushRect(int ax1, int ay1, int ax2, int ay2, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  for (int i = 0; i < b->hollow_count; i++) {
    const int hx = b->hollowx[i], hy = b->hollowy[i];
    map->rect(ax1 + hx, ay1 + hy, ax2 + hx, ay2 + hy, c);
  }
}

void Stroke::drawBrushOval(int ax1, int ay1, int ax2, int ay2, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  for (int i = 0; i < b->hollow_count; i++) {
    const int hx = b->hollowx[i], hy = b->hollowy[i];
    map->oval(ax1 + hx, ay1 + hy, ax2 + hx, ay2 + hy, c);
  }
}

void Stroke::drawBrushAA(int x, int y, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  for (int i = 0; i < b->solid_count; i++)
    map->setpixelAA(4 * (x + b->solidx[i]), 4 * (y + b->solidy[i]), c);
}

void Stroke::drawBrushLineAA(int ax1, int ay1, int ax2, int ay2, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  if (!c || SweepAA::line(*map, *b, ax1, ay1, ax2, ay2))
    return;
  for (int i = 0; i < b->solid_count; i++) {
    const int sx = b->solidx[i], sy = b->solidy[i];
    map->lineAA(ax1 + sx, ay1 + sy, ax2 + sx, ay2 + sy, c);
  }
}

// Each brush point's outline is four lines, so the brush sweeps the four
// sides.
void Stroke::drawBrushRectAA(int ax1, int ay1, int ax2, int ay2, int c) {
  drawBrushLineAA(ax1, ay1, ax2, ay1, c);
  drawBrushLineAA(ax2, ay1, ax2, ay2, c);
  drawBrushLineAA(ax2, ay2, ax1, ay2, c);
  drawBrushLineAA(ax1, ay2, ax1, ay1, c);
}

void Stroke::drawBrushOvalAA(int ax1, int ay1, int ax2, int ay2, int c) {
  const Brush *b = Project::brush;
  Map *map = Project::map;
  if (!c || SweepAA::oval(*map, *b, ax1, ay1, ax2, ay2))
    return;
  for (int i = 0; i < b->solid_count; i++) {
    const int sx = b->solidx[i], sy = b->solidy[i];
    map->ovalAA(ax1 + sx, ay1 + sy, ax2 + sx, ay2 + sy, c);
  }
}
