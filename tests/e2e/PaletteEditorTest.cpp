#include <gtest/gtest.h>

#include "App.h"
#include "Layout.h"
#include "Windows.h"

// The palette editor opened with Ctrl+E and used with the mouse; the main
// window's palette panel and swatch show the result.
namespace {
// The default palette's entries 3 and 8 and the RGB ramp between them.
const unsigned entry3 = rgb(0xde, 0xff, 0xbf), entry8 = rgb(0xbf, 0xbf, 0xff);
const unsigned ramp[4] = {rgb(215, 242, 203), rgb(209, 229, 216),
                          rgb(203, 216, 229), rgb(197, 203, 242)};

// The main panel's swatch grid: 72 colours in 8-pixel cells, 12 a row.
unsigned panelEntry(const Shot &s, int i) {
  return s.at(696 + i % 12 * 8 + 4, 84 + i / 12 * 8 + 4);
}
unsigned paintSwatch(const Shot &s) {
  return s.at(swatch_x + 60, swatch_y + 24);
}

class PaletteEditor : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.window());
    // Keys go to the window under the pointer.
    app.moveTo(view_x + 200, view_y + 200);
    app.key("e", {"Control_L"});
    editor = windows.waitFor("Palette Editor");
    ASSERT_TRUE(editor);
    windows.offset(editor, app.window(), &ex, &ey);
  }

  // Controls in the editor's own coordinates.
  void click(int x, int y) { app.click(ex + x, ey + y); }
  void clickSwatch(int i) { click(408 + i % 12 * 16 + 8, 8 + i / 12 * 16 + 8); }

  App app;
  Windows windows;
  Window editor = 0;
  int ex = 0, ey = 0;
};
} // namespace

// A ramp made with the mouse: swatch 3, "RGB Ramp", swatch 8. After "Done"
// the main window's panel shows entries 4 to 7 as the blend, and the paint
// colour is still entry 3.
TEST_F(PaletteEditor, RampMadeWithTheMouseReachesThePanel) {
  Shot e = windows.shot(editor);
  EXPECT_EQ(e.w, 608);
  EXPECT_EQ(e.h, 312);
  clickSwatch(3);
  click(304 + 48, 200 + 12); // RGB Ramp
  clickSwatch(8);
  bool ok = false;
  for (int tries = 0; tries < 100 && !ok; tries++) {
    e = windows.shot(editor);
    ok = e.at(408 + 5 * 16 + 8, 16) == ramp[1];
  }
  e.save("editor-ramp");
  EXPECT_TRUE(ok);

  click(504 + 48, 280 + 12); // Done
  EXPECT_TRUE(windows.waitGone("Palette Editor"));
  const Shot s = app.waitFor(
      [&](const Shot &s) { return panelEntry(s, 4) == ramp[0]; }, &ok);
  s.save("editor-ramp-panel");
  ASSERT_TRUE(ok);
  EXPECT_EQ(panelEntry(s, 3), entry3);
  for (int k = 0; k < 4; k++)
    EXPECT_EQ(panelEntry(s, 4 + k), ramp[k]) << 4 + k;
  EXPECT_EQ(panelEntry(s, 8), entry8);
  EXPECT_EQ(paintSwatch(s), entry3);
}

// The press that ends a ramp, with the pointer moving a little before the
// release as a hand does, leaves the selection and the paint colour on the
// ramp's first end.
TEST_F(PaletteEditor, PointerMovingOnTheRampsEndKeepsTheSelection) {
  clickSwatch(3);
  click(304 + 48, 200 + 12); // RGB Ramp
  const int x8 = ex + 408 + 8 * 16 + 4, y8 = ey + 8 + 4;
  app.drag(x8, y8, x8 + 6, y8 + 6);
  bool ok = false;
  for (int tries = 0; tries < 100 && !ok; tries++)
    ok = windows.shot(editor).at(408 + 5 * 16 + 8, 16) == ramp[1];
  ASSERT_TRUE(ok);
  const Shot s = app.settle();
  EXPECT_EQ(paintSwatch(s), entry3);
  EXPECT_EQ(windows.shot(editor).at(408 + 96, 208 + 28), entry3);
  // The next ramp still starts from entry 3: ended on entry 0 it leaves
  // entries 3 to 7 as they are.
  click(304 + 48, 200 + 12);
  clickSwatch(0);
  app.settle();
  const Shot e = windows.shot(editor);
  EXPECT_EQ(e.at(408 + 3 * 16 + 8, 16), entry3);
  EXPECT_EQ(e.at(408 + 5 * 16 + 8, 16), ramp[1]);
}

// Clicking a swatch makes its colour the paint colour, in the editor's
// colour box and in the main window's swatch; a click in the field picks a
// colour of its own.
TEST_F(PaletteEditor, PaintColourFollowsTheSelectedSwatch) {
  const struct {
    int index;
    unsigned colour;
  } picks[] = {{20, rgb(0x7f, 0x7f, 0xff)}, {40, rgb(0, 0x80, 0)}, {3, entry3}};
  for (const auto &p : picks) {
    clickSwatch(p.index);
    bool ok;
    const Shot s = app.waitFor(
        [&](const Shot &s) { return paintSwatch(s) == p.colour; }, &ok);
    EXPECT_TRUE(ok) << p.index;
    EXPECT_EQ(windows.shot(editor).at(408 + 96, 208 + 28), p.colour) << p.index;
  }
  // Full saturation and value at the field's bottom-right corner, in the
  // hue of the last swatch (greenish yellow).
  click(40 + 250, 8 + 250);
  bool ok;
  const Shot s =
      app.waitFor([&](const Shot &s) { return paintSwatch(s) != entry3; }, &ok);
  ASSERT_TRUE(ok);
  const unsigned c = paintSwatch(s);
  EXPECT_EQ(windows.shot(editor).at(408 + 96, 208 + 28), c);
  EXPECT_GT((c >> 8) & 255, 240u);
  EXPECT_LT(c & 255, 20u);

  // Esc closes the editor like "Done".
  app.key("Escape");
  EXPECT_TRUE(windows.waitGone("Palette Editor"));
  EXPECT_TRUE(app.running());
}
