#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "App.h"
#include "Barrier.h"
#include "Layout.h"
#include "Picture.h"
#include "Ui.h"
#include "raster/Map.h"

// Painting with the mouse in the real window, checked on the image's pixels.
namespace {
const unsigned red = rgb(255, 0, 0), green = rgb(0, 255, 0);

// The square most tests paint first, from (20, 20) to (40, 40).
bool inSquare(int x, int y) {
  return x >= 20 && x <= 40 && y >= 20 && y <= 40;
}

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
    barrier.emplace(app);
    setColour("ff0000", red);
    ASSERT_TRUE(painted(app.shot()).empty());
  }

  void strokeType(int type) {
    app.click(56 + (type % 4) * 24 + 12, 220 + (type / 4) * 24 + 12);
  }
  void tool(int i) {
    int x, y;
    toolCell(i, &x, &y);
    app.click(x, y);
  }
  // Presses and drags across the picture, without releasing.
  void drag(int x1, int y1, int x2, int y2) {
    app.moveTo(pic_x + x1, pic_y + y1);
    app.press(1);
    for (int i = 1; i <= 8; i++)
      app.moveTo(pic_x + x1 + (x2 - x1) * i / 8,
                 pic_y + y1 + (y2 - y1) * i / 8);
  }
  // Drags and releases once the drag preview shows exactly `preview`: the
  // toolkit merges the motions it reads in one go, and a release read with
  // them would cut the drag short.
  void dragPicture(int x1, int y1, int x2, int y2, const Cells &preview) {
    drag(x1, y1, x2, y2);
    waitForPreview(preview);
    app.release(1);
  }
  // Paints the square from (20, 20) to (40, 40) as a filled rectangle.
  Cells paintSquare() {
    strokeType(5);
    const Cells square =
        cellsOf([](Map &m) { m.rectfill(20, 20, 40, 40, 255); });
    dragPicture(20, 20, 40, 40, square);
    result(square);
    return square;
  }
  // Clicks at picture position (x, y) with the fill tool in opaque green.
  void fillGreenAt(int x, int y) {
    setColour("00ff00", green);
    tool(5);
    app.click(pic_x + x, pic_y + y);
  }
  void waitForPreview(const Cells &preview) {
    app.waitUntil([&](const Shot &s) { return painted(s) == preview; },
                  "a drag preview of " + std::to_string(preview.size()) +
                      " cells");
  }
  // Types the paint colour and waits for the swatch to show it, which is
  // also a barrier that leaves the canvas alone.
  void setColour(const char *hex, unsigned shown) {
    typeText(app, hex_x + 32, hex_y + 12, hex);
    app.waitUntil(
        [&](const Shot &s) {
          return s.at(swatch_x + 48, swatch_y + 24) == shown;
        },
        std::string("the swatch to show ") + hex);
  }
  // Waits out the render (the drag preview shows the same cells before it)
  // and takes the brush preview off the picture, then waits for exactly the
  // expected cells.
  Shot result(const Cells &expected) {
    barrier->pass();
    return app.waitUntil([&](const Shot &s) { return painted(s) == expected; },
                         std::to_string(expected.size()) + " painted cells");
  }
  // Waits until every picture pixel shows the colour `at` gives it.
  Shot waitForPicture(const std::string &what,
                      const std::function<unsigned(int, int)> &at) {
    const Shot s = app.waitUntil(
        [&](const Shot &s) {
          for (int y = 0; y < pic_h; y++)
            for (int x = 0; x < pic_w; x++)
              if (s.at(pic_x + x, pic_y + y) != at(x, y))
                return false;
          return true;
        },
        what);
    s.save(what);
    return s;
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
  std::optional<Barrier> barrier;
};
} // namespace

TEST_F(Painting, FilledRectangleCoversItsCorners) {
  strokeType(5);
  const Cells rect = cellsOf([](Map &m) { m.rectfill(20, 30, 60, 50, 255); });
  dragPicture(20, 30, 60, 50, rect);
  expectPainted(rect, "filled-rect");
}

TEST_F(Painting, StraightLineIsTheRasterLine) {
  strokeType(2);
  const Cells line = cellsOf([](Map &m) { m.line(100, 40, 10, 10, 255); });
  dragPicture(10, 10, 100, 40, line);
  expectPainted(line, "line");
}

TEST_F(Painting, RectangleOutline) {
  strokeType(4);
  const Cells rect = cellsOf([](Map &m) { m.rect(150, 20, 230, 90, 255); });
  dragPicture(150, 20, 230, 90, rect);
  expectPainted(rect, "rect");
}

TEST_F(Painting, FilledOval) {
  strokeType(7);
  const Cells oval =
      cellsOf([](Map &m) { m.ovalfill(200, 100, 261, 140, 255); });
  dragPicture(200, 100, 261, 140, oval);
  expectPainted(oval, "filled-oval");
}

// A freehand drag paints the path through every pointer position.
TEST_F(Painting, FreehandStrokeFollowsThePointer) {
  strokeType(0);
  app.moveTo(pic_x + 300, pic_y + 200);
  app.press(1);
  for (int x = 310; x <= 400; x += 10)
    app.moveTo(pic_x + x, pic_y + 200);
  // The corner must be handled before the pointer turns, or merged motions
  // would cut it.
  waitForPreview(cellsOf([](Map &m) { m.line(300, 200, 400, 200, 255); }));
  for (int y = 210; y <= 260; y += 10)
    app.moveTo(pic_x + 400, pic_y + y);
  const Cells path = cellsOf([](Map &m) {
    m.line(300, 200, 400, 200, 255);
    m.line(400, 200, 400, 260, 255);
  });
  waitForPreview(path);
  app.release(1);
  expectPainted(path, "freehand");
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
  // Nothing renders before the double click, so Esc cannot cut a render.
  app.key("Escape");
  barrier->pass();
  EXPECT_TRUE(painted(app.shot()).empty());

  app.click(pic_x + 100, pic_y + 100);
  app.moveTo(pic_x + 150, pic_y + 110);
  app.click(pic_x + 200, pic_y + 100);
  app.moveTo(pic_x + 200, pic_y + 150);
  app.click(pic_x + 200, pic_y + 200);
  app.moveTo(pic_x + 150, pic_y + 200);
  app.click(pic_x + 100, pic_y + 200);
  app.click(pic_x + 100, pic_y + 200);
  // The square from (100, 100) to (200, 200), filled: its outline as drawn
  // between the clicks and the fill of its inside.
  expectPainted(cellsOf([](Map &m) { m.rectfill(100, 100, 200, 200, 255); }),
                "polygon");
}

// A drag with no stroke in progress shows no stroke: not after Esc has
// abandoned the stroke under way, nor after a press that only set the clone
// source. Only the brush under the pointer at the press may show.
TEST_F(Painting, DragWithoutAStrokeShowsNoStroke) {
  strokeType(0);
  for (const bool shift : {false, true}) {
    SCOPED_TRACE(shift ? "shift press" : "esc mid-stroke");
    app.moveTo(pic_x + 300, pic_y + 200);
    if (shift)
      app.keyDown("Shift_L");
    app.press(1);
    if (!shift) {
      for (int x = 310; x <= 340; x += 10)
        app.moveTo(pic_x + x, pic_y + 200);
      waitForPreview(cellsOf([](Map &m) { m.line(300, 200, 340, 200, 255); }));
      app.key("Escape");
    }
    for (int y = 210; y <= 260; y += 10)
      app.moveTo(pic_x + 340, pic_y + y);
    ASSERT_TRUE(app.roundTrip());
    const Shot s = app.shot();
    s.save(shift ? "drag-after-shift" : "drag-after-esc");
    Cells stroke = painted(s);
    stroke.erase({300, 200});
    EXPECT_TRUE(stroke.empty())
        << stroke.size() << " cells, the first at " << stroke.begin()->first
        << ", " << stroke.begin()->second;
    app.release(1);
    if (shift)
      app.keyUp("Shift_L");
    barrier->pass();
    EXPECT_TRUE(painted(app.shot()).empty());
  }
}

// The colour picker makes the colour under the pointer the paint colour,
// inside the picture only; the swatch shows it.
TEST_F(Painting, ColourPickerTakesTheColourUnderThePointer) {
  paintSquare();
  const auto swatch = [&](const Shot &s) {
    return s.at(swatch_x + 48, swatch_y + 24);
  };
  setColour("00ff00", green);

  tool(1);
  app.click(pic_x + 30, pic_y + 30);
  app.waitUntil([&](const Shot &s) { return swatch(s) == red; }, "red picked");
  app.click(pic_x + 100, pic_y + 100);
  app.waitUntil([&](const Shot &s) { return swatch(s) == black; },
                "black picked");
  // Over the border nothing is picked.
  app.click(view_x + 20, view_y + 20);
  barrier->pass();
  EXPECT_EQ(swatch(app.shot()), black);
}

// A click with the fill tool fills the black picture around the painted
// rectangle, which keeps its colour, with the paint colour at the alpha the
// transparency strip sets: opaque at its left end, and at its right end
// invisible, so that the canvas shows its checkerboard through the green.
TEST_F(Painting, FillFillsTheConnectedRegionAtTheTransparency) {
  const Cells square = paintSquare();
  fillGreenAt(100, 100);
  waitForPicture("fill",
                 [](int x, int y) { return inSquare(x, y) ? red : green; });

  app.key("z", {"Control_L"});
  result(square);
  app.click(trans_x + 95, trans_y + 12);
  app.click(pic_x + 100, pic_y + 100);
  // Green at alpha 0 over the canvas's 16-pixel squares, counted from the
  // view's corner: dark grey 96 and light grey 160, red weighted by
  // 255 / 256, blue too but carried up by the packed green.
  waitForPicture("fill-transparent", [](int x, int y) {
    const bool dark = !((((x + 64) >> 4) ^ ((y + 64) >> 4)) & 1);
    return inSquare(x, y) ? red : dark ? rgb(95, 96, 96) : rgb(159, 160, 160);
  });
}

// The stroke renders in the chosen blending mode, and everything after it
// blends normally again: here the fill, whose green over the red square
// would come out yellow in "Lighten".
TEST_F(Painting, AStrokeLeavesTheBlendingModeNormal) {
  chooseItem(app, blend_x + 48, blend_y + 12, 0, 3); // Lighten
  paintSquare();
  fillGreenAt(30, 30);
  waitForPicture("fill-after-lighten",
                 [](int x, int y) { return inSquare(x, y) ? green : black; });
}

TEST_F(Painting, UndoAndRedoWithTheKeyboard) {
  const Cells rect = paintSquare();
  const Cells both = cellsOf([](Map &m) {
    m.rectfill(20, 20, 40, 40, 255);
    m.rectfill(100, 100, 120, 110, 255);
  });
  dragPicture(100, 100, 120, 110, both);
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
  const Shot s = app.waitUntil(
      [&](const Shot &s) {
        return painted(s) == Cells{{51, 61}};
      },
      "the brush under the pointer");
  EXPECT_EQ(s.at(pic_x + 51, pic_y + 61), red);
  // Off the picture the preview goes with the pointer.
  barrier->pass();
  EXPECT_TRUE(painted(app.shot()).empty());

  strokeType(5);
  app.moveTo(pic_x + 50, pic_y + 60);
  app.moveTo(pic_x + 51, pic_y + 61);
  // The barrier leaves the canvas alone here, so that a preview drawn by
  // mistake would stay in view.
  setColour("00ff00", green);
  EXPECT_TRUE(painted(app.shot()).empty());
}

// Clone painting: Shift+click picks the source, which the canvas marks with
// a cross; the next stroke copies from the source at the fixed offset.
TEST_F(Painting, CloneCopiesFromTheSourcePickedWithShiftClick) {
  paintSquare();
  app.click(160 + 46 + 12, 536 + 8 + 12); // the clone toggle

  app.moveTo(pic_x + 30, pic_y + 30);
  app.keyDown("Shift_L");
  app.press(1);
  app.release(1);
  app.keyUp("Shift_L");
  // The cross over the source: XOR on red, so its arms are not red.
  app.waitUntil(
      [&](const Shot &s) { return s.at(pic_x + 30 + 8, pic_y + 30) != red; },
      "the clone cursor");

  // A rectangle whose top-left corner is painted at the source's offset
  // (+100, +50) copies the red square's corner region.
  // The preview shows the rectangle in the paint colour (and the cross at
  // the source).
  drag(130, 80, 150, 100);
  app.waitUntil(
      [&](const Shot &s) {
        return allEqual(s, pic_x + 130, pic_y + 80, 21, 21, red);
      },
      "the rectangle's preview");
  app.release(1);
  barrier->pass();
  // Clone off, and Esc (safe now that the render is over) redraws the canvas
  // without the cross.
  app.click(160 + 46 + 12, 536 + 8 + 12);
  app.moveTo(pic_x + 300, pic_y + 300);
  app.key("Escape");
  expectPainted(cellsOf([](Map &m) {
                  m.rectfill(20, 20, 40, 40, 255);
                  m.rectfill(130, 80, 140, 90, 255);
                }),
                "clone");
}
