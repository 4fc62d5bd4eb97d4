#include <gtest/gtest.h>

#include <algorithm>

#include "App.h"
#include "Layout.h"
#include "Picture.h"
#include "Ui.h"
#include "Windows.h"

// The text tool with a real font (DejaVu, through fontconfig), real clicks
// and real typing, checked on the picture's pixels at 1:1 from the origin.
namespace {
const unsigned red = rgb(255, 0, 0);

struct Box {
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
  int w() const { return x2 - x1 + 1; }
  int h() const { return y2 - y1 + 1; }
};

Box boxOf(const Cells &cells) {
  Box b;
  for (const auto &c : cells) {
    b.x1 = std::min(b.x1, c.first);
    b.x2 = std::max(b.x2, c.first);
    b.y1 = std::min(b.y1, c.second);
    b.y2 = std::max(b.y2, c.second);
  }
  return b;
}

class TextTool : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.window());
    typeText(app, hex_x + 32, hex_y + 12, "ff0000");
    int x, y;
    toolCell(4, &x, &y);
    app.click(x, y);
    app.settle(1);
  }

  // Shows the preview at picture position (x, y) and returns its cells.
  Cells preview(int x, int y) {
    app.moveTo(pic_x + x - 1, pic_y + y);
    app.moveTo(pic_x + x, pic_y + y);
    bool ok;
    const Shot s =
        app.waitFor([](const Shot &s) { return !painted(s).empty(); }, &ok);
    EXPECT_TRUE(ok);
    return painted(app.settle());
  }

  // Clicks where the pointer is. The toolkit follows the release with a
  // motion event, which draws the outline over the stamp again; Esc takes
  // it away.
  void stamp() {
    app.press(1);
    app.release(1);
    app.settle(1);
    app.key("Escape");
  }

  App app;
};
} // namespace

// With "Smooth" off, the stamp paints exactly the outline's cells in the
// paint colour, where the outline was.
TEST_F(TextTool, StampLandsOnThePreview) {
  app.click(48 + 56, 64 + 284 + 8); // "Smooth" off
  const Cells outline = preview(200, 150);
  const Box box = boxOf(outline);
  // "Text" at 12 pixels, centred on the pointer.
  EXPECT_GT(outline.size(), 40u);
  EXPECT_GE(box.w(), 18);
  EXPECT_LE(box.w(), 40);
  EXPECT_GE(box.h(), 7);
  EXPECT_LE(box.h(), 14);
  EXPECT_NEAR((box.x1 + box.x2) / 2, 200, 4);
  EXPECT_NEAR((box.y1 + box.y2) / 2, 150, 6);

  stamp();
  const auto first = *outline.begin();
  bool ok;
  app.waitFor(
      [&](const Shot &s) {
        return s.at(pic_x + first.first, pic_y + first.second) == red;
      },
      &ok);
  const Shot s = app.settle();
  s.save("text-stamp");
  ASSERT_TRUE(ok);
  EXPECT_EQ(painted(s), outline);
  for (const auto &c : outline)
    ASSERT_EQ(s.at(pic_x + c.first, pic_y + c.second), red);
}

// The size and the text typed in the panel change the next preview; with
// "Smooth" on the stamp's glyph edges are partly painted.
TEST_F(TextTool, PanelChangesTheNextPreviewAndSmoothBlendsEdges) {
  const Box small = boxOf(preview(200, 150));
  app.moveTo(300, 580);
  typeText(app, 88 + 32, 284 + 12, "24");
  const Box large = boxOf(preview(200, 150));
  EXPECT_GT(large.h(), small.h() + 5);
  EXPECT_GT(large.w(), small.w() + 10);

  app.moveTo(300, 580);
  typeText(app, 56 + 48, 316 + 12, "TextTextText");
  const Box wide = boxOf(preview(200, 150));
  EXPECT_GT(wide.w(), large.w() * 2);

  stamp();
  bool ok;
  app.waitFor(
      [&](const Shot &s) {
        for (const auto &c : painted(s))
          if (s.at(pic_x + c.first, pic_y + c.second) == red)
            return true;
        return false;
      },
      &ok);
  const Shot s = app.settle();
  s.save("text-stamp-smooth");
  ASSERT_TRUE(ok);
  int full = 0, partial = 0;
  for (const auto &c : painted(s)) {
    const unsigned p = s.at(pic_x + c.first, pic_y + c.second);
    ASSERT_EQ(p & 0xffff, 0u) << "only red is painted";
    (p == red ? full : partial)++;
  }
  EXPECT_GT(full, 30);
  EXPECT_GT(partial, 30);
}

// Stained Glass leaves its outlines in the coverage map, which the preview
// shares: the outline shown over them is still the text's alone.
TEST_F(TextTool, PreviewShowsOnlyTheTextOverStainedGlassOutlines) {
  // The preview's cells around picture position (x, y), relative to it: the
  // screen with the text shown there against the same with the text moved
  // 150 rows away.
  const auto outlineAt = [&](int x, int y) {
    app.moveTo(pic_x + x - 1, pic_y + y);
    app.moveTo(pic_x + x, pic_y + y);
    const Shot on = app.settle();
    app.moveTo(pic_x + x, pic_y + (y < 200 ? y + 150 : y - 150));
    const Shot off = app.settle();
    Cells cells;
    for (int j = -30; j <= 30; j++)
      for (int i = -50; i <= 50; i++)
        if (on.at(pic_x + x + i, pic_y + y + j) !=
            off.at(pic_x + x + i, pic_y + y + j))
          cells.insert({i, j});
    return cells;
  };
  // A red square, whose edges the cells' outlines follow.
  int x, y;
  toolCell(0, &x, &y);
  app.click(x, y);
  app.click(56 + 1 * 24 + 12, 220 + 1 * 24 + 12); // filled rectangle
  app.drag(pic_x + 150, pic_y + 100, pic_x + 250, pic_y + 200);
  app.settle();
  toolCell(4, &x, &y);
  app.click(x, y);
  const Cells alone = outlineAt(200, 300);
  ASSERT_GT(alone.size(), 40u);

  Windows windows;
  menu(app, "x", {13});
  const Window dialog = windows.waitFor("Stained Glass");
  ASSERT_TRUE(dialog);
  int dx, dy;
  windows.offset(dialog, app.window(), &dx, &dy);
  // "Draw Edges": the box centred with its label, at y = 120.
  const Shot d = windows.shot(dialog);
  int box_x = -1;
  for (int i = 0; i < d.w && box_x < 0; i++)
    if (d.at(i, 120 + 8) != d.at(2, 120 + 8))
      box_x = i;
  ASSERT_GE(box_x, 0);
  app.click(dx + box_x + 8, dy + 120 + 8);
  app.click(dx + 256 - 144 + 32, dy + 144 + 8 + 12); // "Ok"
  ASSERT_TRUE(windows.waitGone("Stained Glass"));
  // The text over the first change of colour along row 150: a cell border.
  const Shot glass = app.settle();
  int edge = -1;
  for (int i = 60; i < 400 && edge < 0; i++)
    if (glass.at(pic_x + i, pic_y + 150) !=
        glass.at(pic_x + i + 1, pic_y + 150))
      edge = i;
  ASSERT_GE(edge, 0);
  EXPECT_EQ(outlineAt(edge, 150), alone);
}

// A text grown past 250 characters is neither previewed nor stamped: the
// outline of the text before it does not stay on the canvas, frozen where
// it was last shown, as if a click would stamp it.
TEST_F(TextTool, TooLongATextTakesThePreviewAway) {
  ASSERT_FALSE(preview(200, 150).empty());
  app.moveTo(300, 580);
  app.click(56 + 48, 316 + 12);
  app.key("a", {"Control_L"});
  app.type(std::string(251, 'x'));
  app.key("Return");
  app.moveTo(pic_x + 299, pic_y + 300);
  app.moveTo(pic_x + 300, pic_y + 300);
  EXPECT_TRUE(painted(app.settle()).empty()) << "an outline is shown";
  app.press(1);
  app.release(1);
  EXPECT_TRUE(painted(app.settle()).empty()) << "something was stamped";
}
