#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "App.h"
#include "Barrier.h"
#include "Layout.h"
#include "Ui.h"
#include "Windows.h"

namespace {

class MainWindow : public testing::Test {
protected:
  // Keys go to the window under the pointer when there is no window
  // manager; the canvas takes the focus when the pointer enters it, which
  // the barrier makes it do. The brush preview it leaves on the border is
  // part of the start.
  void SetUp() override {
    ASSERT_TRUE(app.window());
    barrier.emplace(app);
    barrier->pass();
    start = app.shot();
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
  std::optional<Barrier> barrier;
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
  const Shot s = app.waitUntil(
      [&](const Shot &s) {
        int cx, cy;
        return app.locateCanvas(s, &cx, &cy);
      },
      "the canvas");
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
  // The size, soft edge and transparency strips are drawn for a dark
  // background and shown inverted in the light theme: the wedge, the first
  // dot and the strip's opaque end are light only in the dark theme. The
  // tool column's icons stay as they are.
  const bool light_ink = t.fg != black;
  const int ink[][2] = {{140, 200}, {62, 351}, {700, 392}};
  for (const auto &p : ink)
    EXPECT_EQ((s.at(p[0], p[1]) & 0xff) > 128, light_ink)
        << t.name << " at " << p[0] << ", " << p[1];
  EXPECT_EQ(s.at(24, 260), rgb(255, 255, 255)); // the fill tool's bucket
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
  // The canvas now reaches 200 pixels further right and down, showing the
  // whole bitmap: the picture's right and bottom border where the panels
  // used to be; the colour panel moved to the new right edge, unchanged.
  const Shot s = app.waitUntil(
      [&](const Shot &s) {
        return s.w == 1000 && s.h == 800 &&
               s.at(view_x + 710, 400) == dark_border &&
               s.at(view_x + 703, 400) == black &&
               s.at(300, view_y + 600) == dark_border &&
               s.at(300, view_y + 543) == black &&
               region(s, 1000 - 112, 64, 112, 400) ==
                   region(start, 800 - 112, 64, 112, 400);
      },
      "the canvas and the colour panel laid out at 1000 x 800");
  s.save("window-1000x800");
  // The tool column stays where it was.
  EXPECT_EQ(region(s, 0, 64, 160, 300), region(start, 0, 64, 160, 300));
}

// Esc in the main window cancels instead of closing it.
TEST_F(MainWindow, EscapeKeepsTheWindowOpen) {
  app.key("Escape");
  app.key("Escape");
  barrier->pass();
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
  barrier->pass();
  EXPECT_TRUE(app.running());

  // Closing the question itself counts as "No".
  windows.requestClose(app.window());
  quit = windows.waitFor("Quit");
  ASSERT_TRUE(quit);
  windows.requestClose(quit);
  EXPECT_TRUE(windows.waitGone("Quit"));
  barrier->pass();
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
  barrier->pass();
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
  const auto back = [&] {
    // The barrier draws the brush preview where the start shows it.
    barrier->pass();
    EXPECT_EQ(app.shot().px, start.px);
  };
  // Bitmap column 63 (frame) is one pixel left of the view then.
  app.key("Right");
  app.waitUntil([&](const Shot &s) { return s.at(view_x, y) == black; },
                "the picture at the view's left edge");
  app.key("Left");
  app.waitUntil([&](const Shot &s) { return s.at(view_x, y) == dark_border; },
                "the border at the view's left edge");
  back();

  app.key("Down");
  app.waitUntil([&](const Shot &s) { return s.at(x, view_y) == black; },
                "the picture at the view's top edge");
  app.key("Up");
  app.waitUntil([&](const Shot &s) { return s.at(x, view_y) == dark_border; },
                "the border at the view's top edge");
  back();
}

// A click on a bar button leaves the keys to the main window: the arrows
// still scroll the canvas with the pointer left on the button.
TEST_F(MainWindow, ArrowKeysScrollAfterABarButtonIsClicked) {
  const int y = view_y + 300;
  app.click(40 + 12, 32 + 12); // "Actual Size"
  app.key("Right");
  app.waitUntil([&](const Shot &s) { return s.at(view_x, y) == black; },
                "the picture at the view's left edge");
}

// A menu opened by its Alt key, the pointer passed over its items and off
// again: Backspace and Shift+Tab, which the toolkit's menus cannot take
// then, leave the program running and the menus working.
TEST_F(MainWindow, BackKeysInAMenuOpenedByAlt) {
  const unsigned white = rgb(255, 255, 255);
  const int px = view_x + 64 + 10, py = view_y + 64 + 10;
  for (const char *key : {"BackSpace", "Tab"}) {
    app.moveTo(view_x + 300, view_y + 300);
    app.key("e", {"Alt_L"});
    ASSERT_TRUE(app.roundTrip()) << key;
    app.moveTo(60, 50);
    app.moveTo(view_x + 300, view_y + 300);
    if (std::string(key) == "Tab")
      app.key(key, {"Shift_L"});
    else
      app.key(key);
    app.key("Escape");
    app.key("Escape");
    ASSERT_TRUE(app.roundTrip()) << key;
    ASSERT_TRUE(app.running()) << key;
  }
  menu("e", {2, 3}); // Clear > White
  app.waitUntil([&](const Shot &s) { return s.at(px, py) == white; },
                "the white picture");
}

// Each tool shows its own panel and status message; the paint tool's are
// the ones at the start.
TEST_F(MainWindow, ToolsShowTheirPanelsAndMessages) {
  const auto message = [](const Shot &s) {
    return region(s, info_x, info_y, 500, 16);
  };
  const auto panel = [](const Shot &s) { return region(s, 48, 64, 112, 300); };
  std::vector<std::vector<unsigned>> panels = {panel(start)};
  std::vector<std::vector<unsigned>> messages = {message(start)};
  for (int i : {1, 2, 3, 4, 5, 0}) {
    int x, y;
    toolCell(i, &x, &y);
    app.click(x, y);
    // Each message differs from the one before.
    app.waitUntil([&](const Shot &s) { return message(s) != messages.back(); },
                  "the message of tool " + std::to_string(i));
    const Shot s = app.settle();
    s.save("tool-" + std::to_string(i));
    if (i == 0) {
      EXPECT_EQ(panel(s), panels[0]);
      EXPECT_EQ(message(s), messages[0]);
      break;
    }
    panels.push_back(panel(s));
    messages.push_back(message(s));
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
  const Shot s = app.waitUntil(
      [&](const Shot &s) {
        for (int x = 4; x <= 91; x++)
          if (s.at(preview_x + x, py) != dark_fg)
            return false;
        return s.at(preview_x + 3, py) == dark_border &&
               s.at(preview_x + 92, py) == dark_border &&
               s.at(preview_x + 48, preview_y + 4) == dark_fg &&
               s.at(preview_x + 48, preview_y + 3) == dark_border;
      },
      "the 88-pixel disc in the preview");
  s.save("brush-88");

  app.click(size_x + 1, size_y + 12);
  app.waitUntil(
      [&](const Shot &s) {
        return region(s, preview_x, preview_y, 96, 96) ==
               region(start, preview_x, preview_y, 96, 96);
      },
      "the 1-pixel brush in the preview");
}

// "Solid" and "Antialiased" hide the soft edge strip, the airbrushes, blur,
// "Watercolor" and "Chalk" show it.
TEST_F(MainWindow, PaintModeShowsOrHidesTheSoftEdgeStrip) {
  const int mx = mode_x + 48, my = mode_y + 12;
  auto hidden = [&](const Shot &s) {
    return allEqual(s, edge_x, edge_y, 96, 24, dark_panel);
  };
  // Shown, it is the strip as at the start.
  auto shown = [&](const Shot &s) {
    return region(s, edge_x, edge_y, 96, 24) ==
           region(start, edge_x, edge_y, 96, 24);
  };
  ASSERT_FALSE(hidden(start));
  chooseItem(mx, my, 0, 0); // Solid
  app.waitUntil(hidden, "the strip hidden by Solid");
  chooseItem(mx, my, 0, 5); // Watercolor
  app.waitUntil(shown, "the strip shown by Watercolor");
  chooseItem(mx, my, 5, 1); // Antialiased
  app.waitUntil(hidden, "the strip hidden by Antialiased");
  chooseItem(mx, my, 1, 3); // Fine Airbrush
  app.waitUntil(shown, "the strip shown by Fine Airbrush");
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
  // Black at transparency 255 leaves the squares at 255/256 of their grey.
  const Shot s = app.waitUntil(
      [&](const Shot &s) {
        return s.at(swatch_x + 2, swatch_y + 2) == rgb(95, 95, 95) &&
               s.at(swatch_x + 18, swatch_y + 2) == rgb(159, 159, 159) &&
               s.at(swatch_x + 18, swatch_y + 18) == rgb(95, 95, 95);
      },
      "the checkerboard through the swatch");
  s.save("transparency-255");

  app.click(trans_x, trans_y + 12);
  app.waitUntil(
      [&](const Shot &s) {
        return allEqual(s, swatch_x, swatch_y, 96, 48, black);
      },
      "the opaque black swatch");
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
  const auto label = [](const Shot &s) { return region(s, 136, 32, 56, 24); };
  const auto zoomIn = [&] { app.click(72 + 12, 32 + 12); };
  const auto zoomOut = [&] { app.click(104 + 12, 32 + 12); };
  // Zoom 1, 2, then down to 0.125: every step shows a new read-out.
  std::vector<std::vector<unsigned>> seen = {label(start)};
  for (int i = 0; i < 5; i++) {
    i == 0 ? zoomIn() : zoomOut();
    app.waitUntil([&](const Shot &s) { return label(s) != seen.back(); },
                  "zoom step " + std::to_string(i));
    seen.push_back(label(app.settle()));
  }
  // Zoom 1 again, then 0.5, 0.25 and 0.125.
  EXPECT_EQ(seen[2], seen[0]);
  zoomOut(); // already at 0.125
  app.settle().save("zoom-0.125");
  // A zoom in from the limit reaches 0.25, not 0.125: the extra step changed
  // nothing.
  zoomIn();
  app.waitUntil([&](const Shot &s) { return label(s) == seen[4]; },
                "the read-out of zoom 0.25");
  app.click(40 + 12, 32 + 12); // actual size
  app.waitUntil([&](const Shot &s) { return label(s) == seen[0]; },
                "the read-out of zoom 1");
  barrier->pass();
  EXPECT_EQ(region(app.shot(), view_x, view_y, 528, 472),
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
  // Picture columns 64..863 of the bitmap land on screen 32..431, the
  // frame on 432..433; rows 64..663 on 32..331.
  const Shot z = app.waitUntil(
      [&](const Shot &s) {
        return s.at(view_x + 431, view_y + 100) == black &&
               s.at(view_x + 432, view_y + 100) == dark_panel &&
               s.at(view_x + 434, view_y + 100) == dark_border &&
               s.at(view_x + 100, view_y + 331) == black &&
               s.at(view_x + 100, view_y + 332) == dark_panel;
      },
      "the 800 x 600 picture at zoom 0.5");
  z.save("new-image-800x600");
}

// New Image leaves fit mode, and the "Fit In Window" toggle shows it
// released: one press then fits the new picture again.
TEST_F(MainWindow, NewImageReleasesTheFitToggle) {
  const auto toggle = [](const Shot &s) { return region(s, 8, 32, 24, 24); };
  const auto label = [](const Shot &s) { return region(s, 136, 32, 56, 24); };
  // The pointer leaves the toggle before its tooltip can cover the bar.
  app.click(8 + 12, 32 + 12);
  app.moveTo(view_x + 200, view_y + 200);
  const Shot fitted = app.waitUntil(
      [&](const Shot &s) {
        return toggle(s) != toggle(start) && label(s) != label(start);
      },
      "the pressed toggle and the fitted zoom");
  menu("f", {0});
  Window dialog = windows.waitFor("New Image");
  ASSERT_TRUE(dialog);
  int dx, dy;
  windows.offset(dialog, app.window(), &dx, &dy);
  app.click(dx + 112 + 32, dy + 80 + 12); // "Ok"
  ASSERT_TRUE(windows.waitGone("New Image"));
  app.waitUntil(
      [&](const Shot &s) {
        return toggle(s) == toggle(start) && label(s) == label(start);
      },
      "the released toggle and zoom 1");
  app.click(8 + 12, 32 + 12);
  app.moveTo(view_x + 200, view_y + 200);
  app.waitUntil(
      [&](const Shot &s) {
        return toggle(s) == toggle(fitted) && label(s) == label(fitted);
      },
      "fit mode again after one press");
}

// Declining the quit question leaves no widget with the focus: the main
// window's keys work all the same, with the pointer off the canvas.
TEST_F(MainWindow, KeysWorkAfterTheQuitQuestionIsDeclined) {
  const unsigned white = rgb(255, 255, 255);
  const int px = view_x + 64 + 10, py = view_y + 64 + 10;
  menu("e", {2, 3}); // Clear > White
  app.waitUntil([&](const Shot &s) { return s.at(px, py) == white; },
                "the white picture");
  app.click(40 + 12, 32 + 12); // "Actual Size", off the canvas
  windows.requestClose(app.window());
  const Window question = windows.waitFor("Quit");
  ASSERT_TRUE(question);
  windows.requestClose(question);
  ASSERT_TRUE(windows.waitGone("Quit"));
  app.moveTo(50, 588);
  app.key("z", {"Control_L"});
  app.waitUntil([&](const Shot &s) { return s.at(px, py) == black; },
                "the undo of the clear");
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
