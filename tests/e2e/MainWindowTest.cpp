#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App.h"
#include "Ui.h"
#include "Windows.h"

#include "Layout.h"

namespace {

class MainWindow : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.window());
    // Keys go to the window under the pointer when there is no window
    // manager; the canvas takes the focus when the pointer enters it.
    app.moveTo(view_x + 200, view_y + 200);
    // Entering the canvas shows the brush under the pointer; Esc resets the
    // tool and redraws the canvas without it.
    app.key("Escape");
    start = app.settle();
  }

  void chooseItem(int x, int y, int from, int index) {
    ::chooseItem(app, x, y, from, index);
  }
  void menu(const char *letter, const std::vector<int> &path) {
    ::menu(app, letter, path);
  }
  void typeText(int x, int y, const char *text) { ::typeText(app, x, y, text); }

  App app;
  Windows windows;
  Shot start;
};
} // namespace

struct ThemeColours {
  const char *name;
  std::vector<std::string> args;
  unsigned panel, border, fg;
};

class WindowTheme : public testing::TestWithParam<ThemeColours> {};

// The whole window at its initial size in each theme: panel grey between
// the controls, the status message in the foreground colour, and the canvas
// showing the picture's frame exactly at the middle area's corner.
TEST_P(WindowTheme, LayoutAtInitialSize) {
  const ThemeColours &t = GetParam();
  App app(t.args);
  ASSERT_TRUE(app.window());
  Shot s = app.settle();
  s.save(std::string("window-") + t.name);
  ASSERT_EQ(s.w, 800);
  ASSERT_EQ(s.h, 600);
  // Panel grey below the tool strip, below the colour panel's lists and in
  // the top bar right of the grid fields.
  EXPECT_EQ(s.at(24, 400), t.panel);
  EXPECT_EQ(s.at(744, 520), t.panel);
  EXPECT_EQ(s.at(600, 44), t.panel);
  // The status message is drawn in the foreground colour.
  bool text = false;
  for (unsigned p : region(s, info_x, info_y, 200, 16))
    text = text || p == t.fg;
  EXPECT_TRUE(text);
  int cx, cy;
  ASSERT_TRUE(app.locateCanvas(s, &cx, &cy));
  EXPECT_EQ(cx, view_x);
  EXPECT_EQ(cy, view_y);
  EXPECT_EQ(s.at(view_x, view_y), t.border);
  // The swatch shows palette entry 0, which became the paint colour.
  EXPECT_EQ(s.at(swatch_x + 4, swatch_y + 4), s.at(696 + 2, 84 + 2));
  EXPECT_NE(s.at(swatch_x + 4, swatch_y + 4), t.panel);
}

INSTANTIATE_TEST_SUITE_P(
    Themes, WindowTheme,
    testing::Values(ThemeColours{"dark", {}, dark_panel, dark_border, dark_fg},
                    ThemeColours{"light",
                                 {"--theme=light"},
                                 rgb(224, 224, 224),
                                 rgb(192, 192, 192),
                                 black}),
    [](const testing::TestParamInfo<ThemeColours> &info) {
      return std::string(info.param.name);
    });

// The window asks for at least 640 x 480; extra space goes to the canvas
// while the panels keep their size and move with their edges.
TEST_F(MainWindow, MinimumSizeAndExtraSpaceForTheCanvas) {
  int mw = 0, mh = 0;
  ASSERT_TRUE(windows.minSize(app.window(), &mw, &mh));
  EXPECT_EQ(mw, 640);
  EXPECT_EQ(mh, 480);

  app.resize(1000, 800);
  bool ok;
  Shot s =
      app.waitFor([](const Shot &s) { return s.w == 1000 && s.h == 800; }, &ok);
  s = app.settle();
  s.save("window-1000x800");
  ASSERT_TRUE(ok);
  // The canvas now reaches 200 pixels further right and down, showing the
  // whole bitmap: the picture's right and bottom border where the panels
  // used to be.
  EXPECT_EQ(s.at(view_x + 710, 400), dark_border);
  EXPECT_EQ(s.at(view_x + 703, 400), black);
  EXPECT_EQ(s.at(300, view_y + 600), dark_border);
  EXPECT_EQ(s.at(300, view_y + 543), black);
  // The colour panel moved to the new right edge, unchanged.
  EXPECT_EQ(region(s, 1000 - 112, 64, 112, 400),
            region(start, 800 - 112, 64, 112, 400));
  // The tool column stays where it was.
  EXPECT_EQ(region(s, 0, 64, 160, 300), region(start, 0, 64, 160, 300));
}

// Esc in the main window cancels instead of closing it.
TEST_F(MainWindow, EscapeKeepsTheWindowOpen) {
  app.key("Escape");
  app.key("Escape");
  app.settle(1);
  EXPECT_TRUE(app.running());
  EXPECT_TRUE(windows.find("Pelmora"));
  EXPECT_FALSE(windows.find("Quit"));
  EXPECT_EQ(app.shot().px, start.px);
}

// The close box asks first; "No" keeps the program, "Yes" ends it with 0.
TEST_F(MainWindow, CloseBoxAsksBeforeQuitting) {
  windows.requestClose(app.window());
  Window quit = windows.waitFor("Quit");
  ASSERT_TRUE(quit);
  Shot q = windows.shot(quit);
  q.save("quit-question");
  EXPECT_EQ(q.w, 384);
  EXPECT_EQ(q.h, 112);
  int qx, qy;
  windows.offset(quit, app.window(), &qx, &qy);
  app.click(qx + 312 + 32, qy + 80 + 12); // "No"
  EXPECT_TRUE(windows.waitGone("Quit"));
  app.settle(1);
  EXPECT_TRUE(app.running());

  // Closing the question itself counts as "No".
  windows.requestClose(app.window());
  quit = windows.waitFor("Quit");
  ASSERT_TRUE(quit);
  windows.requestClose(quit);
  EXPECT_TRUE(windows.waitGone("Quit"));
  app.settle(1);
  EXPECT_TRUE(app.running());

  windows.requestClose(app.window());
  quit = windows.waitFor("Quit");
  ASSERT_TRUE(quit);
  windows.offset(quit, app.window(), &qx, &qy);
  app.click(qx + 240 + 32, qy + 80 + 12); // "Yes"
  EXPECT_EQ(app.wait(), 0);
}

// File > Quit asks the same question.
TEST_F(MainWindow, QuitCommandAsksBeforeQuitting) {
  menu("f", {3});
  Window quit = windows.waitFor("Quit");
  ASSERT_TRUE(quit);
  int qx, qy;
  windows.offset(quit, app.window(), &qx, &qy);
  app.click(qx + 312 + 32, qy + 92);
  EXPECT_TRUE(windows.waitGone("Quit"));
  EXPECT_TRUE(app.running());

  menu("f", {3});
  quit = windows.waitFor("Quit");
  ASSERT_TRUE(quit);
  windows.offset(quit, app.window(), &qx, &qy);
  app.click(qx + 240 + 32, qy + 92);
  EXPECT_EQ(app.wait(), 0);
}

// The arrows scroll the canvas by 64 screen pixels: the picture's black
// reaches the view's left (or top) edge and comes back.
TEST_F(MainWindow, ArrowKeysScrollTheCanvas) {
  const int y = view_y + 300, x = view_x + 300;
  ASSERT_EQ(start.at(view_x, y), dark_border);
  app.key("Right");
  bool ok;
  Shot s =
      app.waitFor([&](const Shot &s) { return s.at(view_x, y) == black; }, &ok);
  EXPECT_TRUE(ok);
  // Bitmap column 63 (frame) is one pixel left of the view now.
  EXPECT_EQ(s.at(view_x + 0, y), black);
  app.key("Left");
  s = app.waitFor([&](const Shot &s) { return s.px == start.px; }, &ok);
  EXPECT_TRUE(ok);

  app.key("Down");
  s = app.waitFor([&](const Shot &s) { return s.at(x, view_y) == black; }, &ok);
  EXPECT_TRUE(ok);
  app.key("Up");
  s = app.waitFor([&](const Shot &s) { return s.px == start.px; }, &ok);
  EXPECT_TRUE(ok);
}

// Each tool shows its own panel and status message.
TEST_F(MainWindow, ToolsShowTheirPanelsAndMessages) {
  std::vector<std::vector<unsigned>> panels, messages;
  for (int i = 0; i < 6; i++) {
    int x, y;
    toolCell(i, &x, &y);
    app.click(x, y);
    Shot s = app.settle();
    s.save("tool-" + std::to_string(i));
    panels.push_back(region(s, 48, 64, 112, 300));
    messages.push_back(region(s, info_x, info_y, 500, 16));
    // The picked-colour surface starts opaque black.
    if (i == 1) {
      EXPECT_EQ(s.at(preview_x + 48, preview_y + 48), black);
    }
  }
  for (int i = 0; i < 6; i++)
    for (int j = i + 1; j < 6; j++) {
      EXPECT_NE(panels[i], panels[j]) << i << " " << j;
      EXPECT_NE(messages[i], messages[j]) << i << " " << j;
    }
  // Back to painting: the first panel and message again.
  int x, y;
  toolCell(0, &x, &y);
  app.click(x, y);
  Shot s = app.settle();
  EXPECT_EQ(region(s, 48, 64, 112, 300), panels[0]);
  EXPECT_EQ(region(s, info_x, info_y, 500, 16), messages[0]);
  EXPECT_EQ(region(s, 48, 64, 112, 300), region(start, 48, 64, 112, 300));
}

// The size strip's first cell builds a 1-pixel brush and its last an 88-pixel
// one, seen in the preview: a dot at (48, 48), or a disc spanning 4..91.
TEST_F(MainWindow, SizeStripBuildsTheBrushShownInThePreview) {
  const int py = preview_y + 48;
  EXPECT_EQ(start.at(preview_x + 48, py), dark_fg);
  EXPECT_EQ(start.at(preview_x + 47, py), dark_border);
  EXPECT_EQ(start.at(preview_x + 49, py), dark_border);
  EXPECT_EQ(start.at(preview_x + 48, py - 1), dark_border);

  app.click(size_x + 95, size_y + 12);
  Shot s = app.settle();
  s.save("brush-88");
  for (int x = 4; x <= 91; x++)
    ASSERT_EQ(s.at(preview_x + x, py), dark_fg) << x;
  EXPECT_EQ(s.at(preview_x + 3, py), dark_border);
  EXPECT_EQ(s.at(preview_x + 92, py), dark_border);
  EXPECT_EQ(s.at(preview_x + 48, preview_y + 4), dark_fg);
  EXPECT_EQ(s.at(preview_x + 48, preview_y + 3), dark_border);

  app.click(size_x + 1, size_y + 12);
  s = app.settle();
  EXPECT_EQ(region(s, preview_x, preview_y, 96, 96),
            region(start, preview_x, preview_y, 96, 96));
}

// "Solid" and "Antialiased" hide the soft edge strip, the airbrushes, blur,
// "Watercolor" and "Chalk" show it.
TEST_F(MainWindow, PaintModeShowsOrHidesTheSoftEdgeStrip) {
  const int mx = mode_x + 48, my = mode_y + 12;
  auto hidden = [&](const Shot &s) {
    return allEqual(s, edge_x, edge_y, 96, 24, dark_panel);
  };
  ASSERT_FALSE(hidden(start));
  chooseItem(mx, my, 0, 0); // Solid
  EXPECT_TRUE(hidden(app.settle()));
  chooseItem(mx, my, 0, 5); // Watercolor
  Shot s = app.settle();
  EXPECT_FALSE(hidden(s));
  EXPECT_EQ(region(s, edge_x, edge_y, 96, 24),
            region(start, edge_x, edge_y, 96, 24));
  chooseItem(mx, my, 5, 1); // Antialiased
  EXPECT_TRUE(hidden(app.settle()));
  chooseItem(mx, my, 1, 3); // Fine Airbrush
  EXPECT_FALSE(hidden(app.settle()));
}

// The hexadecimal field: ff0000 is pure red; F00 reads as 000f00.
TEST_F(MainWindow, HexFieldSetsThePaintColour) {
  const int x = swatch_x + 4, y = swatch_y + 4;
  typeText(hex_x + 32, hex_y + 12, "ff0000");
  bool ok;
  Shot s = app.waitFor(
      [&](const Shot &s) { return s.at(x, y) == rgb(255, 0, 0); }, &ok);
  s.save("hex-ff0000");
  EXPECT_TRUE(ok);
  // The whole swatch is the opaque colour: transparency is 0.
  EXPECT_TRUE(allEqual(s, swatch_x, swatch_y, 96, 48, rgb(255, 0, 0)));

  typeText(hex_x + 32, hex_y + 12, "F00");
  s = app.waitFor([&](const Shot &s) { return s.at(x, y) == rgb(0, 15, 0); },
                  &ok);
  EXPECT_TRUE(ok);
}

// The transparency strip: the leftmost column paints opaque, the rightmost
// shows the swatch's checkerboard through the colour.
TEST_F(MainWindow, TransparencyStripEnds) {
  typeText(hex_x + 32, hex_y + 12, "000000");
  app.click(trans_x + 95, trans_y + 12);
  Shot s = app.settle();
  s.save("transparency-255");
  // Black at transparency 255 leaves the squares at 255/256 of their grey.
  EXPECT_EQ(s.at(swatch_x + 2, swatch_y + 2), rgb(95, 95, 95));
  EXPECT_EQ(s.at(swatch_x + 18, swatch_y + 2), rgb(159, 159, 159));
  EXPECT_EQ(s.at(swatch_x + 18, swatch_y + 18), rgb(95, 95, 95));

  app.click(trans_x, trans_y + 12);
  s = app.settle();
  EXPECT_TRUE(allEqual(s, swatch_x, swatch_y, 96, 48, black));
}

// Regression: a click on the transparency strip or a new blending mode
// recomputed the typed colour from the ring and square (3dac45 became
// 3da847). At transparency 0 the swatch shows the paint colour itself.
TEST_F(MainWindow, TransparencyAndBlendKeepTheTypedColour) {
  const unsigned typed = rgb(0x3d, 0xac, 0x45);
  typeText(hex_x + 32, hex_y + 12, "3dac45");
  bool ok;
  app.waitFor(
      [&](const Shot &s) { return s.at(swatch_x + 4, swatch_y + 4) == typed; },
      &ok);
  ASSERT_TRUE(ok);
  app.click(trans_x + 50, trans_y + 12);
  app.settle();
  app.click(trans_x, trans_y + 12);
  Shot s = app.settle();
  s.save("typed-colour-after-transparency");
  EXPECT_TRUE(allEqual(s, swatch_x, swatch_y, 96, 48, typed));
  chooseItem(blend_x + 48, blend_y + 12, 0, 1);
  s = app.settle();
  EXPECT_TRUE(allEqual(s, swatch_x, swatch_y, 96, 48, typed));
}

// The zoom read-out follows every zoom change and stops with the zoom at its
// lower limit.
TEST_F(MainWindow, ZoomButtonsAndReadOut) {
  const int lx = 136, ly = 32, lw = 56, lh = 24;
  const auto one = region(start, lx, ly, lw, lh);
  app.click(72 + 12, 32 + 12); // zoom in
  Shot s = app.settle();
  const auto two = region(s, lx, ly, lw, lh);
  EXPECT_NE(two, one);
  std::vector<std::vector<unsigned>> seen = {one};
  for (int i = 0; i < 4; i++) { // 1 -> 0.5 -> 0.25 -> 0.125 from 2
    app.click(104 + 12, 32 + 12);
    app.settle();
  }
  app.click(104 + 12, 32 + 12);
  s = app.settle();
  const auto lowest = region(s, lx, ly, lw, lh);
  app.click(104 + 12, 32 + 12); // already at 0.125
  s = app.settle();
  s.save("zoom-0.125");
  EXPECT_EQ(region(s, lx, ly, lw, lh), lowest);
  app.click(40 + 12, 32 + 12); // actual size
  s = app.settle();
  EXPECT_EQ(region(s, lx, ly, lw, lh), one);
  EXPECT_EQ(region(s, view_x, view_y, 528, 472),
            region(start, view_x, view_y, 528, 472));
}

// Edit > Clear > Transparent leaves the picture fully transparent whatever
// the blending mode: the canvas shows the bare checkerboard. Undo brings the
// black back.
TEST_F(MainWindow, ClearToTransparentIgnoresTheBlendingMode) {
  chooseItem(blend_x + 48, blend_y + 12, 0, 2); // Darken
  menu("e", {2, 0});
  bool ok;
  const int px = view_x + 64, py = view_y + 64; // picture (0, 0)
  Shot s = app.waitFor(
      [&](const Shot &s) { return s.at(px, py) == rgb(96, 96, 96); }, &ok);
  s.save("clear-transparent");
  ASSERT_TRUE(ok);
  // Grey 128 at alpha 0 over the squares: dark 96, light 159..160 (the
  // canvas weights the square by 255/256).
  auto light = [](unsigned p) {
    return p == rgb(159, 160, 160) || p == rgb(160, 160, 160);
  };
  EXPECT_TRUE(light(s.at(px + 16, py)));
  EXPECT_EQ(s.at(px + 16, py + 16), rgb(96, 96, 96));
  // Picture (400, 300) is bitmap (464, 364): square (29, 22), a light one.
  EXPECT_TRUE(light(s.at(px + 400, py + 300)));
  EXPECT_EQ(s.at(px + 400 - 16, py + 300), rgb(96, 96, 96));
  // The border is untouched.
  EXPECT_EQ(s.at(view_x + 10, view_y + 10), dark_border);

  app.moveTo(view_x + 200, view_y + 200);
  app.key("z", {"Control_L"});
  s = app.waitFor([&](const Shot &s) { return s.at(px, py) == black; }, &ok);
  EXPECT_TRUE(ok);
}

// File > New... with 800 x 600 replaces the picture, shown at zoom 1 from
// its top-left corner; zooming out then shows where it ends.
TEST_F(MainWindow, NewImageReplacesThePicture) {
  app.wheel(view_x + 200, view_y + 200, 1); // zoom 2, away from the start
  app.settle();
  menu("f", {0});
  Window dialog = windows.waitFor("New Image");
  ASSERT_TRUE(dialog);
  Shot d = windows.shot(dialog);
  d.save("new-image");
  EXPECT_EQ(d.w, 256);
  EXPECT_EQ(d.h, 112);
  int dx, dy;
  windows.offset(dialog, app.window(), &dx, &dy);
  // The fields end 16 pixels (the arrow) before the centre line plus half
  // of the 96-pixel field: the text area ends at x 128 + 48 - 16.
  typeText(dx + 150, dy + 8 + 12, "800");
  typeText(dx + 150, dy + 40 + 12, "600");
  app.click(dx + 112 + 32, dy + 80 + 12); // "Ok"
  ASSERT_TRUE(windows.waitGone("New Image"));
  bool ok;
  Shot s = app.waitFor(
      [&](const Shot &s) {
        int cx, cy;
        return app.locateCanvas(s, &cx, &cy) && cx == view_x && cy == view_y;
      },
      &ok);
  EXPECT_TRUE(ok);

  app.click(104 + 12, 32 + 12); // zoom out to 0.5
  s = app.settle();
  s.save("new-image-800x600");
  // Picture columns 64..863 of the bitmap land on screen 32..431, the
  // frame on 432..433; rows 64..663 on 32..331.
  EXPECT_EQ(s.at(view_x + 431, view_y + 100), black);
  EXPECT_EQ(s.at(view_x + 432, view_y + 100), dark_panel);
  EXPECT_EQ(s.at(view_x + 434, view_y + 100), dark_border);
  EXPECT_EQ(s.at(view_x + 100, view_y + 331), black);
  EXPECT_EQ(s.at(view_x + 100, view_y + 332), dark_panel);
}

// Help > About shows the logo and the version; OK closes it.
TEST_F(MainWindow, AboutBox) {
  menu("h", {0});
  Window about = windows.waitFor("About");
  ASSERT_TRUE(about);
  Shot a = windows.shot(about);
  a.save("about");
  EXPECT_EQ(a.w, 384);
  EXPECT_GT(a.h, 184);
  int ax, ay;
  windows.offset(about, app.window(), &ax, &ay);
  app.click(ax + 384 - 72 + 32, ay + a.h - 8 - 12);
  EXPECT_TRUE(windows.waitGone("About"));
}
