// For the toolkit's record of whether a window has been exposed yet.
#define FL_INTERNALS
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/x.H>

#include <vector>

#include "../unit/TestUtil.h"
#include "app/Project.h"
#include "canvas/View.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"

namespace {
class ViewTest : public testing::Test {
protected:
  void SetUp() override {
    Project::init();
    window = new Fl_Double_Window(400, 300);
    group = new Fl_Group(0, 0, 400, 300);
    view = new View(group, 0, 0, 400, 300, "View");
    group->end();
    window->end();
  }
  void TearDown() override { delete window; }

  std::vector<int> backBuffer() const {
    std::vector<int> pixels;
    for (int y = 0; y < view->h(); y++)
      pixels.insert(pixels.end(), view->back_buffer->row[y],
                    view->back_buffer->row[y] + view->w());
    return pixels;
  }

  Fl_Double_Window *window = nullptr;
  Fl_Group *group = nullptr;
  View *view = nullptr;
};
} // namespace

TEST_F(ViewTest, ZoomStopsAtItsLimits) {
  view->zoom = 32;
  view->ox = view->oy = 10;
  view->zoomIn(100, 100);
  EXPECT_EQ(view->zoom, 64);
  const int ox = view->ox, oy = view->oy;
  view->zoomIn(100, 100);
  EXPECT_EQ(view->zoom, 64);
  EXPECT_EQ(view->ox, ox);
  EXPECT_EQ(view->oy, oy);

  view->zoom = 0.25f;
  view->ox = view->oy = 0;
  view->zoomOut(100, 100);
  EXPECT_EQ(view->zoom, 0.125f);
  view->zoomOut(100, 100);
  EXPECT_EQ(view->zoom, 0.125f);
}

TEST_F(ViewTest, ZoomInKeepsThePixelUnderThePointer) {
  for (int step = 0; step < 4; step++) {
    const int px = (int)(123 / view->zoom + view->ox);
    const int py = (int)(77 / view->zoom + view->oy);
    view->zoomIn(123, 77);
    EXPECT_NEAR((int)(123 / view->zoom + view->ox), px, 1);
    EXPECT_NEAR((int)(77 / view->zoom + view->oy), py, 1);
  }
  // Near the bottom-right corner the origin is held so that the view does
  // not run past the bitmap.
  view->zoom = 1;
  view->ox = view->oy = 0;
  view->zoomIn(399, 299);
  EXPECT_EQ(view->zoom, 2);
  EXPECT_EQ(view->ox, 199);
  EXPECT_EQ(view->oy, 149);
  // A 228 x 228 bitmap: at zoom 2 the view shows 200 x 150 of it, so the
  // origin can go no further than (28, 78).
  Project::newImage(100, 100);
  view->zoom = 1;
  view->ox = view->oy = 0;
  view->zoomIn(399, 299);
  EXPECT_EQ(view->ox, 28);
  EXPECT_EQ(view->oy, 78);
}

TEST_F(ViewTest, FitModeIgnoresZoomCommands) {
  view->zoomFit(true);
  EXPECT_TRUE(view->fit);
  // 768 x 608 into 400 x 300: the height decides.
  EXPECT_FLOAT_EQ(view->zoom, 300.0f / 608);
  const float zoom = view->zoom;
  view->zoomIn(10, 10);
  view->zoomOut(10, 10);
  EXPECT_EQ(view->zoom, zoom);
  view->zoomFit(false);
  EXPECT_FALSE(view->fit);
  EXPECT_EQ(view->zoom, 1);
}

// Fit mode shows the whole bitmap, border included: at zooms that are not
// powers of two the stretch once stopped short of the right and bottom edges
// (an 8000 x 6000 picture lost its last columns and its frame).
TEST_F(ViewTest, FitShowsTheWholeBitmap) {
  // Colours that the back buffer's red-blue exchange leaves as they are.
  const int inside = (int)0xff30a030, edge = (int)0xffc020c0;
  const int sizes[][2] = {{8000, 6000}, {3000, 2000}, {2000, 3000},
                          {700, 500},   {100, 50},    {10, 10}};
  for (const auto &size : sizes) {
    SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
    Project::newImage(size[0], size[1]);
    Bitmap *bmp = Project::bmp;
    bmp->clear(inside);
    for (int y = 0; y < bmp->h; y++)
      bmp->row[y][bmp->w - 1] = edge;
    for (int x = 0; x < bmp->w; x++)
      bmp->row[bmp->h - 1][x] = edge;
    view->zoomFit(true);
    const int dw = (int)(view->zoom * bmp->w);
    const int dh = (int)(view->zoom * bmp->h);
    // The side that decides the zoom fills the view.
    EXPECT_TRUE(dw >= 399 || dh >= 299);
    const std::vector<int> p = backBuffer();
    auto at = [&](int x, int y) { return p[(size_t)y * 400 + x]; };
    // Shrunk, the nearest-pixel stretch shows the first bitmap pixel of each
    // screen pixel; enlarged, the last screen column and row show the
    // bitmap's last column and row.
    const int last = view->zoom >= 1 ? edge : inside;
    EXPECT_EQ(at(dw - 1, dh / 2), last);
    EXPECT_EQ(at(dw / 2, dh - 1), last);
    EXPECT_EQ(at(dw / 2, dh / 2), inside);
    const int background = at(399, 299);
    EXPECT_TRUE(background != inside && background != edge);
    if (dw < 400) {
      EXPECT_EQ(at(dw, 0), background);
    }
    if (dh < 300) {
      EXPECT_EQ(at(0, dh), background);
    }
  }
  view->zoomFit(false);
}

TEST_F(ViewTest, ScrollStaysWithinTheBitmap) {
  view->scroll(0, 64);
  EXPECT_EQ(view->ox, 64);
  view->scroll(1, 100);
  EXPECT_EQ(view->ox, 0);
  for (int i = 0; i < 20; i++)
    view->scroll(2, 64);
  EXPECT_EQ(view->oy, 608 - 300);
  // A bitmap narrower than the view does not move sideways.
  Project::newImage(100, 100);
  view->ox = 0;
  view->scroll(0, 64);
  EXPECT_EQ(view->ox, 0);
}

TEST_F(ViewTest, GridNeedsZoomTwoForSpacingOne) {
  view->drawMain(false);
  const std::vector<int> plain = backBuffer();
  view->show_grid = 1;
  view->grid_x = view->grid_y = 1;
  view->drawMain(false);
  EXPECT_EQ(backBuffer(), plain);
  view->grid_x = view->grid_y = 8;
  view->drawMain(false);
  EXPECT_NE(backBuffer(), plain);

  view->zoom = 2;
  view->show_grid = 0;
  view->drawMain(false);
  const std::vector<int> zoomed = backBuffer();
  view->show_grid = 1;
  view->grid_x = view->grid_y = 1;
  view->drawMain(false);
  EXPECT_NE(backBuffer(), zoomed);
}

// Cells are aligned to the picture's corner: at zoom 1 with spacing 8 the
// picture's top-left pixel (bitmap 64, 64) starts a cell, lightened, and the
// pixel before it ends one, darkened.
TEST_F(ViewTest, GridCellsAlignWithThePicture) {
  view->drawMain(false);
  const std::vector<int> plain = backBuffer();
  view->show_grid = 1;
  view->drawMain(false);
  const std::vector<int> grid = backBuffer();
  auto grey = [](const std::vector<int> &p, int x, int y) {
    return p[(size_t)y * 400 + x] & 0xff00;
  };
  // Black lightened by 223 / 256 toward white is about 32.
  EXPECT_NEAR(grey(grid, 64, 100) >> 8, 32, 1);
  EXPECT_NEAR(grey(grid, 100, 64) >> 8, 32, 1);
  EXPECT_LT(grey(grid, 63, 100), grey(plain, 63, 100));
  EXPECT_LT(grey(grid, 100, 63), grey(plain, 100, 63));
  EXPECT_EQ(grid[100 * 400 + 66], plain[100 * 400 + 66]);
}

// The view is rendered in bands of rows on every core, the background
// cleared only beside the picture: the same pixels as clearing the whole
// view and stretching the picture in one call, at zooms that fill the view
// and zooms that leave a margin, over a partly translucent picture.
TEST_F(ViewTest, RenderMatchesOneStretchOfTheWholeView) {
  Project::newImage(500, 420);
  Bitmap *b = Project::bmp;
  TestRandom r(9);
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      b->row[y][x] = (int)(r.next() & 0xffffff) |
                     ((x / 40 + y / 40) % 3 ? (int)0xff000000 : 0x60000000);
  const int background = fltkToPixel(Fl::get_color(FL_BACKGROUND2_COLOR));
  Bitmap want(view->back_buffer->w, view->back_buffer->h);
  for (float zoom : {0.25f, 0.5f, 1.0f, 1.5f, 3.0f, 4.0f})
    for (int threads : {1, 8}) {
      SCOPED_TRACE(testing::Message()
                   << "zoom " << zoom << ", " << threads << " threads");
      Parallel::setThreads(threads);
      view->zoom = zoom;
      view->ox = zoom < 1 ? 0 : 37;
      view->oy = zoom < 1 ? 0 : 21;
      view->drawMain(false);
      const int sw = std::min(b->w - view->ox, (int)(view->w() / zoom) + 2);
      const int sh = std::min(b->h - view->oy, (int)(view->h() / zoom) + 2);
      const int dw = (int)(zoom * sw), dh = (int)(zoom * sh);
      want.clear(background);
      b->pointStretch(&want, view->ox, view->oy, sw, sh, 0, 0, dw, dh,
                      zoom >= 2 ? dw - view->w() : 0,
                      zoom >= 2 ? dh - view->h() : 0, view->swap_rb);
      for (int y = 0; y < view->h(); y++)
        for (int x = 0; x < view->w(); x++)
          ASSERT_EQ(view->back_buffer->row[y][x], want.row[y][x])
              << x << "," << y;
    }
  Parallel::setThreads(0);
}

// A whole redraw goes to the screen band by band as the bands are done:
// every row of the view arrives, at every band count.
TEST_F(ViewTest, AWholeRedrawReachesTheScreen) {
  Project::newImage(900, 700);
  Bitmap *b = Project::bmp;
  TestRandom r(5);
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++)
      b->row[y][x] = (int)(r.next() | 0xff000000);
  Fl_Window shown(0, 0, 600, 500);
  View *v = new View(&shown, 0, 0, 600, 500, "View");
  shown.end();
  shown.show();
  while (!shown.visible() || Fl_X::i(&shown)->wait_for_expose)
    Fl::wait(0.05);
  if (!v->swap_rb)
    GTEST_SKIP() << "the screen's layout is not the buffer's";
  for (float zoom : {0.5f, 1.0f})
    for (int threads : {1, 8}) {
      SCOPED_TRACE(testing::Message()
                   << "zoom " << zoom << ", " << threads << " threads");
      Parallel::setThreads(threads);
      v->zoom = zoom;
      v->ox = v->oy = zoom < 1 ? 0 : 100;
      v->drawMain(true);
      XSync(fl_display, False);
      XImage *img = XGetImage(fl_display, fl_xid(&shown), 0, 0, v->w(), v->h(),
                              AllPlanes, ZPixmap);
      ASSERT_NE(img, nullptr);
      int wrong = 0, first_x = -1, first_y = -1;
      for (int y = 0; y < v->h(); y++)
        for (int x = 0; x < v->w(); x++)
          if ((int)(XGetPixel(img, x, y) & 0xffffff) !=
              (v->back_buffer->row[y][x] & 0xffffff)) {
            if (!wrong++) {
              first_x = x;
              first_y = y;
            }
          }
      XDestroyImage(img);
      EXPECT_EQ(wrong, 0) << "first at " << first_x << "," << first_y;
    }
  Parallel::setThreads(0);
}

namespace {
int x_errors = 0;
int countXError(Display *, XErrorEvent *) {
  x_errors++;
  return 0;
}
} // namespace

// Regression: a view larger than the screen-sized back buffer (a window
// enlarged after the screen grew) had the server read past the buffer on
// every redraw, which failed with an X error and showed nothing, and the
// middle button's overview was drawn past the buffer's end.
TEST_F(ViewTest, AViewLargerThanTheBackBufferStaysInsideIt) {
  const int bw = view->back_buffer->w, bh = view->back_buffer->h;
  Fl_Window shown(0, 0, bw + 64, bh + 48);
  View *v = new View(&shown, 0, 0, bw + 64, bh + 48, "View");
  shown.end();
  shown.show();
  while (!shown.visible() || Fl_X::i(&shown)->wait_for_expose)
    Fl::wait(0.05);
  XSync(fl_display, False);
  x_errors = 0;
  XErrorHandler old = XSetErrorHandler(countXError);
  v->drawMain(true);
  // A whole redraw of the widget, as an expose asks for.
  static_cast<Fl_Widget *>(v)->redraw();
  Fl::flush();
  // The overview of the whole picture fits the part of the view that the
  // buffer holds, as the picture does at 1:1.
  v->beginMove();
  EXPECT_GE(v->nav_x, 0);
  EXPECT_GE(v->nav_y, 0);
  EXPECT_LE(v->nav_x + v->nav_w, bw);
  EXPECT_LE(v->nav_y + v->nav_h, bh);
  v->move();
  XSync(fl_display, False);
  XSetErrorHandler(old);
  EXPECT_EQ(x_errors, 0);
}
