#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include "App.h"
#include "XUtil.h"

namespace {
const unsigned black = 0;

struct Theme {
  const char *name;
  std::vector<std::string> args;
  unsigned border, frame;
};

// A run of pixels along one screen row: colour per x range.
void expectRow(const Shot &s, int y, int x0,
               const std::vector<std::pair<int, unsigned>> &runs) {
  int x = x0;
  for (const auto &run : runs) {
    for (int i = 0; i < run.first; i++, x++)
      ASSERT_EQ(s.at(x, y), run.second) << "at x " << x << ", y " << y;
  }
}
void PrintTo(const Theme &theme, std::ostream *os) {
  *os << theme.name;
}
} // namespace

class ThemeTest : public testing::TestWithParam<Theme> {};

// The start-up picture: 640 x 480 opaque black inside a 64-pixel border of
// colour index 7 with a 4-pixel frame of colour index 49, at 1:1 from the
// top-left corner of the bitmap.
TEST_P(ThemeTest, ShowsTheDefaultPictureInTheThemeColours) {
  App app(GetParam().args);
  ASSERT_TRUE(app.window());
  Shot s = app.settle();
  s.save(std::string("start-") + GetParam().name);
  int cx, cy;
  ASSERT_TRUE(app.locateCanvas(s, &cx, &cy));
  const unsigned b = GetParam().border, f = GetParam().frame;
  // Across the picture's middle row as far as the 528 x 472 canvas of the
  // main window reaches: border, frame, picture.
  expectRow(s, cy + 300, cx, {{60, b}, {4, f}, {464, black}});
  // Down the picture's middle column, as far as the view reaches.
  for (int y = 0; y < 60; y++)
    ASSERT_EQ(s.at(cx + 300, cy + y), b);
  for (int y = 60; y < 64; y++)
    ASSERT_EQ(s.at(cx + 300, cy + y), f);
  for (int y = 64; y < 472; y++)
    ASSERT_EQ(s.at(cx + 300, cy + y), black);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ThemeTest,
    testing::Values(
        Theme{"default", {}, rgb(64, 64, 64), rgb(80, 80, 80)},
        Theme{"dark", {"--theme=dark"}, rgb(64, 64, 64), rgb(80, 80, 80)},
        Theme{"light",
              {"--theme", "light"},
              rgb(192, 192, 192),
              rgb(224, 224, 224)},
        // A later --theme overrides an earlier one.
        Theme{"light_then_dark",
              {"--theme=light", "--theme=dark"},
              rgb(64, 64, 64),
              rgb(80, 80, 80)},
        Theme{"dark_then_light",
              {"--theme=dark", "--theme=light"},
              rgb(192, 192, 192),
              rgb(224, 224, 224)}),
    [](const testing::TestParamInfo<Theme> &info) { return info.param.name; });

// An image that cannot be loaded ends the program with status 1 after a
// message, before any window is shown.
TEST(Startup, UnloadableFileExitsWithoutAWindow) {
  App app({"/nonexistent/picture.png"});
  EXPECT_FALSE(app.window());
  EXPECT_EQ(app.wait(), 1);
  EXPECT_EQ(app.out(), "Could not load image: /nonexistent/picture.png\n");
}

class CanvasTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.window());
    start = app.settle();
    ASSERT_TRUE(app.locateCanvas(start, &cx, &cy));
  }
  App app;
  Shot start;
  int cx = 0, cy = 0;
};

// Zooming in about a point keeps the bitmap pixel under it in place: at
// (62, 62), on the frame, zoom 2 gives origin 31, so the frame's bitmap
// columns 60..63 land on screen 58..65 and the picture starts at 66.
TEST_F(CanvasTest, WheelZoomsAboutThePointer) {
  const unsigned b = rgb(64, 64, 64), f = rgb(80, 80, 80);
  app.wheel(cx + 62, cy + 62, 1);
  bool ok;
  Shot s = app.waitFor(
      [&](const Shot &s) { return s.at(cx + 66, cy + 300) == black; }, &ok);
  s.save("zoom-in");
  ASSERT_TRUE(ok);
  expectRow(s, cy + 300, cx + 50, {{8, b}, {8, f}, {20, black}});
  expectRow(s, cy + 62, cx + 50, {{8, b}, {8, f}});

  // Zooming back out about the same point returns to the start.
  app.wheel(cx + 62, cy + 62, -1);
  s = app.waitFor([&](const Shot &s) { return s.px == start.px; }, &ok);
  EXPECT_TRUE(ok);
}

// A middle-button press shows the whole bitmap scaled into the view; dragging
// the marker moves the view, which shows the new origin on release.
TEST_F(CanvasTest, MiddleDragPansThroughTheOverview) {
  app.wheel(cx + 400, cy + 300, 1);
  bool ok;
  // Zoom 2 about (400, 300): origin (200, 150); the picture's left frame is
  // off screen and the view shows black at the left edge.
  Shot zoomed = app.waitFor(
      [&](const Shot &s) { return s.at(cx + 2, cy + 300) == black; }, &ok);
  ASSERT_TRUE(ok);

  app.moveTo(cx + 400, cy + 300);
  app.press(2);
  // The overview: the whole 768 x 608 bitmap fits the 528-pixel view's
  // width, so the picture's left edge moves to screen column 44 and column
  // 30 shows border grey instead of black.
  Shot overview = app.waitFor(
      [&](const Shot &s) { return s.at(cx + 30, cy + 300) == rgb(64, 64, 64); },
      &ok);
  overview.save("overview");
  ASSERT_TRUE(ok);
  // Drag the marker as far right and down as it goes.
  for (int i = 1; i <= 8; i++)
    app.moveTo(cx + 400 + i * 50, cy + 300 + i * 40);
  app.release(2);
  // Back at zoom 2 with the origin at the marker's far position; the right
  // frame of the picture (bitmap columns 704..707) is now in view.
  Shot panned = app.waitFor(
      [&](const Shot &s) { return s.px != overview.px && s.px != zoomed.px; },
      &ok);
  panned = app.settle();
  panned.save("panned");
  ASSERT_TRUE(ok);
  int frame_x = -1;
  for (int x = cx; x + 1 < panned.w; x++)
    if (panned.at(x, cy + 100) == black &&
        panned.at(x + 1, cy + 100) == rgb(80, 80, 80)) {
      frame_x = x + 1;
      break;
    }
  ASSERT_GE(frame_x, 0) << "the right frame is not in view after panning";
  // Two screen pixels per bitmap pixel: the frame is 8 wide, then border.
  expectRow(panned, cy + 100, frame_x,
            {{8, rgb(80, 80, 80)}, {8, rgb(64, 64, 64)}});
}

// A window larger than the screen holds a canvas larger than the back
// buffer, which is only as large as the screen: the canvas is drawn again
// where a window over it went away, and the overview of a middle-button
// press stays inside the buffer.
TEST_F(CanvasTest, CanvasLargerThanTheScreenIsShownAndPans) {
  Display *dpy = XOpenDisplay(nullptr);
  ASSERT_TRUE(dpy);
  const Window root = DefaultRootWindow(dpy);
  const int sw = DisplayWidth(dpy, DefaultScreen(dpy));
  const int sh = DisplayHeight(dpy, DefaultScreen(dpy));
  app.resize(sw + 400, sh + 400);
  int wx = 0, wy = 0;
  Window child;
  XTranslateCoordinates(dpy, app.window(), root, 0, 0, &wx, &wy, &child);
  // A square of the canvas on the screen, over the picture and its border.
  const int x = wx + cx + 40, y = wy + cy + 40, size = 120;
  const auto square = [&] {
    const Shot s = grab(dpy, root);
    std::vector<unsigned> px;
    for (int j = y; j < y + size && !s.px.empty(); j++)
      for (int i = x; i < x + size; i++)
        px.push_back(s.at(i, j));
    return px;
  };
  std::vector<unsigned> shown;
  for (const double end = now() + 10; now() < end; sleepFor(0.1)) {
    const std::vector<unsigned> a = square();
    sleepFor(0.2);
    if (a == square() && !a.empty()) {
      shown = a;
      break;
    }
  }
  ASSERT_FALSE(shown.empty());

  // A window of another program over the square, then gone.
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = 0xff00ff;
  const Window cover =
      XCreateWindow(dpy, root, x, y, size, size, 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(dpy, cover);
  XSync(dpy, False);
  sleepFor(0.2);
  XDestroyWindow(dpy, cover);
  XSync(dpy, False);
  bool ok = false;
  for (const double end = now() + 10; !ok && now() < end; sleepFor(0.1))
    ok = square() == shown;
  EXPECT_TRUE(ok) << "the canvas was not drawn again under the window";

  // The overview and back.
  app.moveTo(cx + 200, cy + 200);
  app.press(2);
  ok = false;
  for (const double end = now() + 10; !ok && now() < end; sleepFor(0.1))
    ok = square() != shown;
  EXPECT_TRUE(ok) << "no overview";
  ASSERT_TRUE(app.running());
  app.release(2);
  ok = false;
  for (const double end = now() + 10; !ok && now() < end; sleepFor(0.1))
    ok = square() == shown;
  EXPECT_TRUE(ok) << "the canvas did not come back after the overview";
  EXPECT_TRUE(app.running());
  XCloseDisplay(dpy);
}

// A picture one pixel wide and 32000 high: its overview is a single screen
// column, which once hung the program at the press.
TEST(CanvasOverview, OfAOnePixelWideStripShowsAndReturns) {
  Shot strip;
  strip.w = 1;
  strip.h = 32000;
  strip.px.assign(strip.h, rgb(200, 30, 30));
  strip.save("strip-1x32000");
  App app({std::string(PELMORA_ARTIFACTS) + "/strip-1x32000.png"});
  ASSERT_TRUE(app.window());
  app.moveTo(400, 300);
  const Shot start = app.settle();
  app.press(2);
  bool ok;
  Shot overview =
      app.waitFor([&](const Shot &s) { return s.px != start.px; }, &ok);
  overview.save("strip-overview");
  EXPECT_TRUE(ok) << "no overview";
  EXPECT_TRUE(app.roundTrip()) << "the program stopped answering";
  app.release(2);
  app.waitFor([&](const Shot &s) { return s.px == start.px; }, &ok);
  EXPECT_TRUE(ok) << "the view did not come back";
}
