#include <gtest/gtest.h>

#include "App.h"
#include "Layout.h"
#include "Picture.h"
#include "Ui.h"
#include "raster/Map.h"

// Painting with the mouse in the real window, checked on the image's pixels.
namespace {
const unsigned red = rgb(255, 0, 0), green = rgb(0, 255, 0);

// The cells a coverage-map shape sets, in picture coordinates.
template <typename Draw> Cells cellsOf(Draw draw) {
  Map map(pic_w, pic_h);
  map.clear(0);
  draw(map);
  Cells cells;
  for (int y = 0; y < pic_h; y++)
    for (int x = 0; x < pic_w; x++)
      if (map.row[y][x])
        cells.insert({x, y});
  return cells;
}

class Painting : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.window());
    typeText(app, hex_x + 32, hex_y + 12, "ff0000");
    app.moveTo(pic_x + 300, pic_y + 300);
    app.key("Escape");
    ASSERT_TRUE(painted(app.settle()).empty());
  }

  void strokeType(int type) {
    app.click(56 + (type % 4) * 24 + 12, 220 + (type / 4) * 24 + 12);
  }
  void tool(int i) {
    int x, y;
    toolCell(i, &x, &y);
    app.click(x, y);
  }
  void dragPicture(int x1, int y1, int x2, int y2) {
    app.drag(pic_x + x1, pic_y + y1, pic_x + x2, pic_y + y2);
  }
  // Waits for the painting to show, then leaves the canvas so that the
  // brush preview under the pointer is not in the picture.
  Shot result(const Cells &expected) {
    bool ok;
    app.waitFor([&](const Shot &s) { return painted(s) == expected; }, &ok);
    app.moveTo(pic_x + 300, pic_y + 300);
    app.key("Escape");
    return app.settle();
  }
  void expectPainted(const Cells &expected, const char *name) {
    const Shot s = result(expected);
    s.save(std::string("paint-") + name);
    const Cells got = painted(s);
    EXPECT_EQ(got.size(), expected.size()) << name;
    EXPECT_TRUE(got == expected) << name;
    for (const auto &c : got)
      ASSERT_EQ(s.at(pic_x + c.first, pic_y + c.second), red) << name;
  }

  App app;
};
} // namespace

TEST_F(Painting, FilledRectangleCoversItsCorners) {
  strokeType(5);
  dragPicture(20, 30, 60, 50);
  expectPainted(cellsOf([](Map &m) { m.rectfill(20, 30, 60, 50, 255); }),
                "filled-rect");
}

TEST_F(Painting, StraightLineIsTheRasterLine) {
  strokeType(2);
  dragPicture(10, 10, 100, 40);
  expectPainted(cellsOf([](Map &m) { m.line(100, 40, 10, 10, 255); }), "line");
}

TEST_F(Painting, RectangleOutline) {
  strokeType(4);
  dragPicture(150, 20, 230, 90);
  expectPainted(cellsOf([](Map &m) { m.rect(150, 20, 230, 90, 255); }), "rect");
}

TEST_F(Painting, FilledOval) {
  strokeType(7);
  dragPicture(200, 100, 261, 140);
  expectPainted(cellsOf([](Map &m) { m.ovalfill(200, 100, 261, 140, 255); }),
                "filled-oval");
}

// A freehand drag paints the path through every pointer position.
TEST_F(Painting, FreehandStrokeFollowsThePointer) {
  strokeType(0);
  app.moveTo(pic_x + 300, pic_y + 200);
  app.press(1);
  for (int x = 310; x <= 400; x += 10)
    app.moveTo(pic_x + x, pic_y + 200);
  for (int y = 210; y <= 260; y += 10)
    app.moveTo(pic_x + 400, pic_y + y);
  app.release(1);
  expectPainted(cellsOf([](Map &m) {
                  m.line(300, 200, 400, 200, 255);
                  m.line(400, 200, 400, 260, 255);
                }),
                "freehand");
}

// A click without movement paints one dab of the brush.
TEST_F(Painting, ClickPaintsOneDab) {
  strokeType(0);
  app.click(pic_x + 33, pic_y + 44);
  expectPainted({{33, 44}}, "dab");
}

// A polygon by clicks, closed by a double click; Esc before the double
// click discards it.
TEST_F(Painting, PolygonByClicksAndDoubleClick) {
  strokeType(3);
  app.click(pic_x + 100, pic_y + 100);
  app.moveTo(pic_x + 150, pic_y + 110);
  app.click(pic_x + 200, pic_y + 100);
  app.moveTo(pic_x + 200, pic_y + 150);
  app.click(pic_x + 200, pic_y + 200);
  app.key("Escape");
  Shot s = app.settle();
  EXPECT_TRUE(painted(s).empty());

  app.click(pic_x + 100, pic_y + 100);
  app.moveTo(pic_x + 150, pic_y + 110);
  app.click(pic_x + 200, pic_y + 100);
  app.moveTo(pic_x + 200, pic_y + 150);
  app.click(pic_x + 200, pic_y + 200);
  app.moveTo(pic_x + 150, pic_y + 200);
  app.click(pic_x + 100, pic_y + 200);
  app.click(pic_x + 100, pic_y + 200);
  bool ok;
  s = app.waitFor([&](const Shot &s) { return painted(s).size() > 5000; }, &ok);
  s.save("paint-polygon");
  ASSERT_TRUE(ok);
  // The square from (100, 100) to (200, 200), filled.
  const Cells cells = painted(s);
  for (int y = 101; y < 200; y += 7)
    for (int x = 101; x < 200; x += 7)
      ASSERT_TRUE(cells.count({x, y})) << x << "," << y;
  for (const auto &c : cells) {
    ASSERT_GE(c.first, 100);
    ASSERT_LE(c.first, 201);
    ASSERT_GE(c.second, 99);
    ASSERT_LE(c.second, 201);
  }
}

// The colour picker makes the colour under the pointer the paint colour,
// inside the picture only; the swatch shows it.
TEST_F(Painting, ColourPickerTakesTheColourUnderThePointer) {
  strokeType(5);
  dragPicture(20, 20, 40, 40);
  result(cellsOf([](Map &m) { m.rectfill(20, 20, 40, 40, 255); }));
  const auto swatch = [&](const Shot &s) {
    return s.at(swatch_x + 48, swatch_y + 24);
  };
  typeText(app, hex_x + 32, hex_y + 12, "00ff00");
  bool ok;
  app.waitFor([&](const Shot &s) { return swatch(s) == green; }, &ok);
  ASSERT_TRUE(ok);

  tool(1);
  app.click(pic_x + 30, pic_y + 30);
  app.waitFor([&](const Shot &s) { return swatch(s) == red; }, &ok);
  EXPECT_TRUE(ok);
  app.click(pic_x + 100, pic_y + 100);
  app.waitFor([&](const Shot &s) { return swatch(s) == black; }, &ok);
  EXPECT_TRUE(ok);
  // Over the border nothing is picked.
  app.click(view_x + 20, view_y + 20);
  const Shot s = app.settle();
  EXPECT_EQ(swatch(s), black);
}

// A click with the fill tool fills the black picture around the painted
// rectangle, which keeps its colour.
TEST_F(Painting, FillFillsTheConnectedRegion) {
  strokeType(5);
  dragPicture(20, 20, 40, 40);
  result(cellsOf([](Map &m) { m.rectfill(20, 20, 40, 40, 255); }));
  typeText(app, hex_x + 32, hex_y + 12, "00ff00");
  tool(5);
  app.click(pic_x + 100, pic_y + 100);
  bool ok;
  const Shot s = app.waitFor(
      [&](const Shot &s) { return s.at(pic_x + 5, pic_y + 5) == green; }, &ok);
  s.save("fill");
  ASSERT_TRUE(ok);
  for (int y = 0; y < pic_h; y++)
    for (int x = 0; x < pic_w; x++) {
      const bool inside = x >= 20 && x <= 40 && y >= 20 && y <= 40;
      ASSERT_EQ(s.at(pic_x + x, pic_y + y), inside ? red : green)
          << x << "," << y;
    }
}

TEST_F(Painting, UndoAndRedoWithTheKeyboard) {
  strokeType(5);
  dragPicture(20, 20, 40, 40);
  const Cells rect = cellsOf([](Map &m) { m.rectfill(20, 20, 40, 40, 255); });
  result(rect);
  dragPicture(100, 100, 120, 110);
  const Cells both = cellsOf([](Map &m) {
    m.rectfill(20, 20, 40, 40, 255);
    m.rectfill(100, 100, 120, 110, 255);
  });
  EXPECT_TRUE(painted(result(both)) == both);

  app.key("z", {"Control_L"});
  EXPECT_TRUE(painted(result(rect)) == rect);
  app.key("z", {"Control_L"});
  EXPECT_TRUE(painted(result({})).empty());
  app.key("z", {"Control_L", "Shift_L"});
  EXPECT_TRUE(painted(result(rect)) == rect);
  app.key("z", {"Control_L", "Shift_L"});
  EXPECT_TRUE(painted(result(both)) == both);
}

// Hovering shows the brush in the paint colour for the types drawn with the
// brush, and nothing for the filled shapes; neither touches the image.
TEST_F(Painting, HoverShowsTheBrushForBrushStrokesOnly) {
  strokeType(0);
  app.moveTo(pic_x + 50, pic_y + 60);
  app.moveTo(pic_x + 51, pic_y + 61);
  bool ok;
  Shot s = app.waitFor(
      [&](const Shot &s) {
        return painted(s) == Cells{{51, 61}};
      },
      &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(s.at(pic_x + 51, pic_y + 61), red);
  app.key("Escape");
  EXPECT_TRUE(painted(app.settle()).empty());

  strokeType(5);
  app.moveTo(pic_x + 50, pic_y + 60);
  app.moveTo(pic_x + 51, pic_y + 61);
  EXPECT_TRUE(painted(app.settle()).empty());
}

// Clone painting: Shift+click picks the source, which the canvas marks with
// a cross; the next stroke copies from the source at the fixed offset.
TEST_F(Painting, CloneCopiesFromTheSourcePickedWithShiftClick) {
  strokeType(5);
  dragPicture(20, 20, 40, 40);
  result(cellsOf([](Map &m) { m.rectfill(20, 20, 40, 40, 255); }));
  app.click(160 + 46 + 12, 536 + 8 + 12); // the clone toggle

  app.moveTo(pic_x + 30, pic_y + 30);
  app.keyDown("Shift_L");
  app.press(1);
  app.release(1);
  app.keyUp("Shift_L");
  // The cross over the source: XOR on red, so its arms are not red.
  bool ok;
  app.waitFor(
      [&](const Shot &s) { return s.at(pic_x + 30 + 8, pic_y + 30) != red; },
      &ok);
  EXPECT_TRUE(ok);

  // A rectangle whose top-left corner is painted at the source's offset
  // (+100, +50) copies the red square's corner region.
  dragPicture(130, 80, 150, 100);
  app.click(160 + 46 + 12, 536 + 8 + 12); // clone off: no cross
  const Cells expected = cellsOf([](Map &m) {
    m.rectfill(20, 20, 40, 40, 255);
    m.rectfill(130, 80, 140, 90, 255);
  });
  const Shot s = result(expected);
  s.save("paint-clone");
  EXPECT_TRUE(painted(s) == expected);
}
