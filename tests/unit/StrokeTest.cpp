#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "Allocation.h"
#include "ChildProcess.h"
#include "EngineFixture.h"
#include "TestUtil.h"
#include "paint/Render.h"
#include "paint/SweepAA.h"

namespace {
typedef std::set<std::pair<int, int>> Cells;

Cells covered(const Map &m) {
  Cells s;
  for (int y = 0; y < m.h; y++)
    for (int x = 0; x < m.w; x++)
      if (m.row[y][x])
        s.insert({x, y});
  return s;
}

bool sameCells(const Map &a, const Map &b) {
  for (int y = 0; y < a.h; y++)
    for (int x = 0; x < a.w; x++)
      if (a.row[y][x] != b.row[y][x])
        return false;
  return true;
}
} // namespace

class StrokeTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    reference = new Map(map()->w, map()->h);
    reference->clear(0);
  }
  void TearDown() override {
    delete reference;
    EngineTest::TearDown();
  }
  Map *reference = nullptr;
};

TEST_F(StrokeTest, BeginSetsTheRectangleAroundTheBrushAndGrows) {
  brush()->make(Brush::CIRCLE, 12);
  Stroke *s = stroke();
  s->begin(100, 110, 0, 0, 1);
  EXPECT_EQ(s->x1, 93);
  EXPECT_EQ(s->y1, 103);
  EXPECT_EQ(s->x2, 107);
  EXPECT_EQ(s->y2, 117);
  EXPECT_EQ(s->beginx, 100);
  EXPECT_EQ(s->beginy, 110);
  EXPECT_EQ(s->polycount, 1);
  s->draw(150, 90, 0, 0, 1);
  EXPECT_EQ(s->x1, 93);
  EXPECT_EQ(s->y1, 83);
  EXPECT_EQ(s->x2, 157);
  EXPECT_EQ(s->y2, 117);
  EXPECT_EQ(s->lastx, 150);
  EXPECT_EQ(s->lasty, 90);
  EXPECT_EQ(s->polycount, 2);
}

// A click without movement: the plain brush leaves its full shape at 255;
// anti-aliased, two thick deposits of 64 at exact pixel positions leave 128.
// Drags that stay on the pixel pressed (a hand's tremor when zoomed in) are
// still a click.
TEST_F(StrokeTest, ClickInFreehandStampsTheBrush) {
  for (int aa : {0, 1})
    for (int drags : {0, 1, 3}) {
      SCOPED_TRACE(testing::Message() << "aa " << aa << ", drags " << drags);
      brush()->make(Brush::CIRCLE, 12);
      brush()->aa = aa;
      stroke()->begin(200, 150, 0, 0, 1);
      for (int i = 0; i < drags; i++)
        stroke()->draw(200, 150, 0, 0, 8);
      stroke()->end(200, 150);
      Cells expected;
      for (int i = 0; i < brush()->solid_count; i++)
        expected.insert({200 + brush()->solidx[i], 150 + brush()->solidy[i]});
      EXPECT_EQ(covered(*map()), expected);
      for (auto c : expected)
        EXPECT_EQ(map()->row[c.second][c.first], aa ? 128 : 255);
      EXPECT_EQ(map()->thick, aa);
    }
}

TEST_F(StrokeTest, FreehandSweepsTheBrushAlongThePath) {
  brush()->make(Brush::CIRCLE, 3);
  stroke()->begin(100, 100, 0, 0, 1);
  stroke()->draw(110, 100, 0, 0, 1);
  stroke()->draw(110, 120, 0, 0, 1);
  stroke()->end(110, 120);
  const Cells cells = covered(*map());
  for (int x = 99; x <= 111; x++)
    EXPECT_TRUE(cells.count({x, 100})) << x;
  for (int y = 99; y <= 121; y++)
    EXPECT_TRUE(cells.count({110, y})) << y;
  EXPECT_FALSE(cells.count({105, 110}));
  EXPECT_EQ(stroke()->polycount, 3);
}

// Anti-aliased freehand replays every recorded segment with lineAA per
// brush point, newest point first.
TEST_F(StrokeTest, AntialiasedFreehandReplaysThePath) {
  brush()->make(Brush::CIRCLE, 2);
  brush()->aa = 1;
  stroke()->begin(100, 100, 0, 0, 1);
  stroke()->draw(120, 104, 0, 0, 1);
  stroke()->draw(125, 130, 0, 0, 1);
  stroke()->end(125, 130);
  const int px[3] = {100, 120, 125}, py[3] = {100, 104, 130};
  for (int i = 0; i < 2; i++)
    for (int k = 0; k < brush()->solid_count; k++) {
      const int sx = brush()->solidx[k], sy = brush()->solidy[k];
      reference->lineAA(px[i + 1] + sx, py[i + 1] + sy, px[i] + sx, py[i] + sy,
                        255);
    }
  EXPECT_EQ(map()->thick, 0);
  EXPECT_TRUE(sameCells(*map(), *reference));
}

// The anti-aliased end on large and odd brushes, long and repeated
// segments, the outlines of rectangles and ellipses, and strokes that run
// off the map, against one lineAA (rectAA, ovalAA) per brush point.
TEST_F(StrokeTest, AntialiasedSweepMatchesOneLinePerBrushPoint) {
  struct Brushes {
    int shape, size;
  } brushes[] = {{Brush::CIRCLE, 88}, {Brush::CIRCLE, 1}, {Brush::CIRCLE, 2},
                 {Brush::SQUARE, 24}, {Brush::HLINE, 16}, {Brush::VLINE, 9},
                 {Brush::CIRCLE, 13}};
  typedef std::vector<std::pair<int, int>> Path;
  struct Case {
    const char *name;
    int type;
    Path path;
  } cases[] = {
      {"zigzag with a repeated point and a step back",
       Stroke::FREE,
       {{300, 300},
        {340, 310},
        {340, 310},
        {330, 305},
        {400, 420},
        {402, 421},
        {250, 460}}},
      {"long shallow line", Stroke::LINE, {{100, 300}, {620, 350}}},
      {"steep line", Stroke::LINE, {{400, 100}, {380, 500}}},
      {"rectangle", Stroke::RECT, {{150, 120}, {500, 440}}},
      {"ellipse", Stroke::OVAL, {{150, 120}, {501, 440}}},
      {"flat ellipse", Stroke::OVAL, {{150, 300}, {420, 300}}},
      {"ellipse a pixel across", Stroke::OVAL, {{300, 300}, {300, 300}}},
      {"off the top left", Stroke::FREE, {{30, 40}, {2, 1}, {60, 5}}},
      {"off the bottom right", Stroke::LINE, {{600, 480}, {900, 560}}},
  };
  for (const Brushes &b : brushes) {
    brush()->make(b.shape, b.size);
    // Lines whose brush reaches the map's last column, or stops one short.
    int right = 0;
    for (int i = 0; i < brush()->solid_count; i++)
      right = std::max(right, brush()->solidx[i]);
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (int d : {1, 2})
      all.push_back({"to the last columns",
                     Stroke::LINE,
                     {{300, 300}, {map()->w - d - right, 330}}});
    for (const Case &c : all) {
      SCOPED_TRACE(testing::Message()
                   << c.name << ", brush " << b.shape << " size " << b.size);
      brush()->make(b.shape, b.size);
      brush()->aa = 1;
      stroke()->type = c.type;
      stroke()->begin(c.path[0].first, c.path[0].second, 0, 0, 1);
      for (size_t i = 1; i < c.path.size(); i++)
        stroke()->draw(c.path[i].first, c.path[i].second, 0, 0, 1);
      const int ex = c.path.back().first, ey = c.path.back().second;
      stroke()->end(ex, ey);
      reference->clear(0);
      reference->thick = map()->thick;
      for (int i = 0; i < brush()->solid_count; i++) {
        const int sx = brush()->solidx[i], sy = brush()->solidy[i];
        const int bx = c.path[0].first + sx, by = c.path[0].second + sy;
        if (c.type == Stroke::LINE)
          reference->lineAA(ex + sx, ey + sy, bx, by, 255);
        else if (c.type == Stroke::RECT)
          reference->rectAA(ex + sx, ey + sy, bx, by, 255);
        else if (c.type == Stroke::OVAL)
          reference->ovalAA(ex + sx, ey + sy, bx, by, 255);
        else
          for (size_t k = 0; k + 1 < c.path.size(); k++)
            reference->lineAA(c.path[k + 1].first + sx,
                              c.path[k + 1].second + sy, c.path[k].first + sx,
                              c.path[k].second + sy, 255);
      }
      ASSERT_TRUE(sameCells(*map(), *reference));
    }
  }
}

// With origin the line runs from the pointer mirrored through the start to
// the pointer; each drag erases the previous line.
TEST_F(StrokeTest, LineFromTheCentreIsSymmetric) {
  stroke()->type = Stroke::LINE;
  stroke()->origin = true;
  stroke()->begin(200, 200, 0, 0, 1);
  for (int d : {20, 15}) {
    stroke()->draw(200 + d, 200 + (d == 20 ? 0 : d), 0, 0, 1);
    const Cells cells = covered(*map());
    EXPECT_EQ(cells.size(), 2u * d + 1);
    EXPECT_TRUE(cells.count({200, 200}));
    for (auto c : cells)
      EXPECT_TRUE(cells.count({400 - c.first, 400 - c.second}))
          << c.first << "," << c.second;
  }
  stroke()->draw(210, 205, 0, 0, 1);
  stroke()->end(210, 205);
  reference->line(190, 195, 210, 205, 255);
  EXPECT_TRUE(sameCells(*map(), *reference));
  // The bounding rectangle spans the mirrored point and twice the drag,
  // widened by 48.
  EXPECT_EQ(stroke()->x1, 190 - 48);
  EXPECT_EQ(stroke()->y1, 195 - 48);
  EXPECT_EQ(stroke()->x2, 220 + 48);
  EXPECT_EQ(stroke()->y2, 210 + 48);
}

TEST_F(StrokeTest, LineWithoutOriginRunsToTheStartAndKeepsGrowing) {
  stroke()->type = Stroke::LINE;
  stroke()->begin(200, 200, 0, 0, 1);
  stroke()->draw(180, 230, 0, 0, 1);
  stroke()->draw(230, 210, 0, 0, 1);
  reference->line(230, 210, 200, 200, 255);
  EXPECT_TRUE(sameCells(*map(), *reference));
  EXPECT_EQ(stroke()->x1, 179);
  EXPECT_EQ(stroke()->y2, 231);
  EXPECT_EQ(stroke()->x2, 231);
}

TEST_F(StrokeTest, ConstrainSquaresUpInTheQuadrantOfTheDrag) {
  Stroke *s = stroke();
  s->type = Stroke::RECT_FILL;
  s->constrain = true;
  s->begin(10, 10, 0, 0, 1);
  s->draw(13, 20, 0, 0, 1);
  reference->rectfill(10, 10, 20, 20, 255);
  EXPECT_TRUE(sameCells(*map(), *reference));
  EXPECT_EQ(s->lastx, 20);
  EXPECT_EQ(s->lasty, 20);
  // The previous square is erased before the new one is drawn.
  s->draw(7, 20, 0, 0, 1);
  reference->clear(0);
  reference->rectfill(10, 10, 0, 20, 255);
  EXPECT_TRUE(sameCells(*map(), *reference));
  EXPECT_EQ(s->lastx, 0);
  EXPECT_EQ(s->lasty, 20);
  // A difference of zero counts as the positive side.
  s->draw(10, 20, 0, 0, 1);
  EXPECT_EQ(s->lastx, 20);
  EXPECT_EQ(s->lasty, 20);
  s->draw(0, 10, 0, 0, 1);
  EXPECT_EQ(s->lastx, 0);
  EXPECT_EQ(s->lasty, 20);
  // Wider than tall: y moves, upward when the drag is upward.
  s->draw(30, 5, 0, 0, 1);
  EXPECT_EQ(s->lastx, 30);
  EXPECT_EQ(s->lasty, -10);
  // Rectangle and oval types reset the bounding rectangle to the corners
  // widened by 48.
  EXPECT_EQ(s->x1, 10 - 48);
  EXPECT_EQ(s->y1, -10 - 48);
  EXPECT_EQ(s->x2, 30 + 48);
  EXPECT_EQ(s->y2, 10 + 48);
}

TEST_F(StrokeTest, OutlinesEraseThePreviousOutline) {
  brush()->make(Brush::SQUARE, 3);
  stroke()->type = Stroke::OVAL;
  stroke()->begin(200, 200, 0, 0, 1);
  stroke()->draw(260, 240, 0, 0, 1);
  stroke()->draw(230, 220, 0, 0, 1);
  for (int i = 0; i < brush()->hollow_count; i++) {
    const int hx = brush()->hollowx[i], hy = brush()->hollowy[i];
    reference->oval(200 + hx, 200 + hy, 230 + hx, 220 + hy, 255);
  }
  EXPECT_TRUE(sameCells(*map(), *reference));
}

TEST_F(StrokeTest, OriginCentresRectanglesOnTheStart) {
  stroke()->type = Stroke::RECT;
  stroke()->origin = true;
  stroke()->begin(100, 100, 0, 0, 1);
  stroke()->draw(110, 104, 0, 0, 1);
  stroke()->end(110, 104);
  reference->rect(90, 96, 110, 104, 255);
  EXPECT_TRUE(sameCells(*map(), *reference));
}

// Anti-aliased ends clear the map and rasterize the final shape again;
// one-pixel outlines are thick, filled shapes never.
TEST_F(StrokeTest, AntialiasedEndRasterizesTheFinalShape) {
  struct Case {
    int type, size, thick;
  } cases[] = {{Stroke::OVAL_FILL, 1, 0}, {Stroke::RECT_FILL, 1, 0},
               {Stroke::LINE, 1, 1},      {Stroke::LINE, 3, 0},
               {Stroke::RECT, 1, 1},      {Stroke::OVAL, 2, 0}};
  for (const Case &k : cases) {
    SCOPED_TRACE(testing::Message() << "type " << k.type << " size " << k.size);
    brush()->make(Brush::CIRCLE, k.size);
    brush()->aa = 1;
    stroke()->type = k.type;
    stroke()->begin(100, 100, 0, 0, 1);
    stroke()->draw(140, 130, 0, 0, 1);
    stroke()->end(141, 131);
    reference->clear(0);
    reference->thick = k.thick;
    for (int i = 0; i < brush()->solid_count; i++) {
      const int sx = brush()->solidx[i], sy = brush()->solidy[i];
      switch (k.type) {
      case Stroke::OVAL_FILL:
        if (i == 0)
          reference->ovalfillAA(141, 131, 100, 100, 255);
        break;
      case Stroke::RECT_FILL:
        if (i == 0)
          reference->rectfillAA(141, 131, 100, 100, 255);
        break;
      case Stroke::LINE:
        reference->lineAA(141 + sx, 131 + sy, 100 + sx, 100 + sy, 255);
        break;
      case Stroke::RECT:
        reference->rectAA(141 + sx, 131 + sy, 100 + sx, 100 + sy, 255);
        break;
      default:
        reference->ovalAA(141 + sx, 131 + sy, 100 + sx, 100 + sy, 255);
        break;
      }
    }
    EXPECT_EQ(map()->thick, k.thick);
    EXPECT_TRUE(sameCells(*map(), *reference));
  }
}

// P, Q, R clicked, then a double click at S: the first press adds S, the
// second ends the stroke, and the fill closes S back to P.
TEST_F(StrokeTest, PolygonClosedThroughTheLastVertex) {
  for (int aa : {0, 1}) {
    SCOPED_TRACE(aa);
    brush()->aa = aa;
    Stroke *s = stroke();
    s->type = Stroke::POLYGON;
    s->begin(100, 100, 0, 0, 1);
    s->polyline(140, 100, 0, 0, 1);
    s->draw(140, 100, 0, 0, 1);
    s->polyline(140, 140, 0, 0, 1);
    s->draw(140, 140, 0, 0, 1);
    s->polyline(120, 140, 0, 0, 1);
    s->draw(120, 140, 0, 0, 1);
    s->end(120, 140);
    EXPECT_EQ(s->polycount, 5);
    // On row 130 the closing edge from S (120, 140) to P (100, 100) passes
    // column 115.
    const unsigned char *r = map()->row[130];
    EXPECT_EQ(r[113], 0);
    EXPECT_GT(r[116], 0);
    EXPECT_GT(r[139], 0);
    EXPECT_EQ(r[142], 0);
    EXPECT_EQ(map()->row[120][104], 0);
    EXPECT_GT(map()->row[120][111], 0);
    if (!aa) {
      EXPECT_EQ(r[114], 0);
      for (int x = 115; x <= 140; x++)
        EXPECT_EQ(r[x], 255) << x;
      EXPECT_EQ(r[141], 0);
    }
  }
}

TEST_F(StrokeTest, RubberBandFollowsThePointer) {
  Stroke *s = stroke();
  s->type = Stroke::POLYGON;
  s->begin(100, 100, 0, 0, 1);
  s->draw(140, 100, 0, 0, 1);
  s->polyline(150, 130, 0, 0, 1);
  s->polyline(120, 160, 0, 0, 1);
  reference->line(100, 100, 140, 100, 255);
  reference->line(140, 100, 120, 160, 255);
  EXPECT_TRUE(sameCells(*map(), *reference));
  EXPECT_EQ(s->y2, 161);
  EXPECT_EQ(s->x2, 151);
}

TEST_F(StrokeTest, FilledFreehandClosesThePath) {
  Stroke *s = stroke();
  s->type = Stroke::FREE_FILL;
  s->begin(100, 100, 0, 0, 1);
  s->draw(140, 100, 0, 0, 1);
  s->draw(140, 140, 0, 0, 1);
  s->end(140, 140);
  // The triangle (100, 100), (140, 100), (140, 140) is filled.
  EXPECT_EQ(map()->row[120][125], 255);
  EXPECT_EQ(map()->row[120][115], 0);
  EXPECT_EQ(map()->row[130][139], 255);
}

TEST_F(StrokeTest, PointCountWrapsAt65536) {
  Stroke *s = stroke();
  s->type = Stroke::FREE_FILL;
  s->begin(100, 100, 0, 0, 1);
  for (int i = 1; i < 65536; i++)
    s->draw(100 + (i & 7), 100, 0, 0, 1);
  EXPECT_EQ(s->polycount, 0);
  s->draw(120, 130, 0, 0, 1);
  EXPECT_EQ(s->polycount, 1);
  EXPECT_EQ(s->polycachex[0], 120);
  EXPECT_EQ(s->polycachey[0], 130);
  s->end(120, 130);
  EXPECT_EQ(s->polycount, 2);
}

TEST_F(StrokeTest, ScreenRectangle) {
  Stroke *s = stroke();
  s->makeBlitRect(30, 25, 10, 20, 4, 5, 8, 2.0f);
  EXPECT_EQ(s->blitx, 12 - 10);
  EXPECT_EQ(s->blity, 30 - 10);
  EXPECT_EQ(s->blitw, 40 + 20);
  EXPECT_EQ(s->blith, 10 + 20);
  // Never zero-sized, however small the zoom.
  s->makeBlitRect(5, 5, 5, 5, 0, 0, 1, 0.1f);
  EXPECT_EQ(s->blitw, 1);
  EXPECT_EQ(s->blith, 1);
  s->begin(300, 300, 0, 0, 0.2f);
  EXPECT_GE(s->blitw, 1);
  EXPECT_GE(s->blith, 1);
}

TEST_F(StrokeTest, SizeAndClip) {
  Stroke *s = stroke();
  s->size(50, -7, -3, 9000);
  EXPECT_EQ(s->x1, -3);
  EXPECT_EQ(s->y1, -7);
  EXPECT_EQ(s->x2, 50);
  EXPECT_EQ(s->y2, 9000);
  s->clip();
  EXPECT_EQ(s->x1, 0);
  EXPECT_EQ(s->y1, 0);
  EXPECT_EQ(s->x2, 50);
  EXPECT_EQ(s->y2, bmp()->h - 1);
}

// Previews cut the rectangle to the image and to all but the map's last
// row and column, and draw only inside the back buffer's clip rectangle.
TEST_F(StrokeTest, PreviewsStayInsideImageMapAndBackBuffer) {
  Map *m = map();
  const int last = m->w - 1;
  m->clear(0);
  m->row[0][0] = 255;
  m->row[5][last - 1] = 255;
  m->row[5][last] = 255;
  m->row[m->h - 1][last - 5] = 255;
  for (int mode = 0; mode < 2; mode++) {
    SCOPED_TRACE(mode);
    const int grey = (int)0xff404040;
    Bitmap back(40, 40);
    back.clear(grey);
    back.setClip(2, 2, 37, 37);
    Stroke *s = stroke();
    s->size(-50, -50, m->w + 50, m->h + 50);
    const int ox = last - 10;
    if (mode == 0)
      s->preview(&back, ox, 0, 2.0f);
    else
      s->previewPaint(&back, ox, 0, 2.0f, false);
    EXPECT_EQ(s->x1, 0);
    EXPECT_EQ(s->y1, 0);
    EXPECT_EQ(s->x2, last - 1);
    EXPECT_EQ(s->y2, m->h - 2);
    // Only cell (last - 1, 5) lands in the buffer: screen 18..19 by 10..11.
    Cells changed;
    for (int y = 0; y < 40; y++)
      for (int x = 0; x < 40; x++)
        if (back.row[y][x] != grey)
          changed.insert({x, y});
    EXPECT_EQ(changed, (Cells{{18, 10}, {19, 10}, {18, 11}, {19, 11}}));
  }
}

// The previews against one rectangle per covered cell, at whole zooms
// (where runs of cells are drawn as one rectangle), in between and below
// 1:1 (where a pixel can belong to two cells and is drawn for each), with
// part of the stroke left of and above the view, and the colour preview
// limited to a part of the view.
TEST_F(StrokeTest, PreviewsMatchOneRectanglePerCell) {
  Map *m = map();
  m->clear(0);
  m->ovalfill(100, 100, 180, 150, 255);
  m->rectfill(120, 170, 240, 175, 255);
  m->hline(90, 200, 300, 255);
  const int c = (int)0xff2060e0, t = 150;
  brush()->color = c;
  brush()->trans = t;
  struct Case {
    float zoom;
    int ox, oy;
  } cases[] = {{1, 95, 90},     {2, 110, 120},  {3, 80, 80},
               {4, 150, 140},   {1.5f, 90, 90}, {0.5f, 0, 0},
               {0.25f, 60, 60}, {0.3f, 10, 20}, {0.125f, 0, 0}};
  for (const Case &k : cases)
    for (int kind = 0; kind < 3; kind++) {
      SCOPED_TRACE(testing::Message() << "zoom " << k.zoom << " kind " << kind);
      Bitmap back(200, 160), want(200, 160);
      TestRandom r(5);
      for (int i = 0; i < back.w * back.h; i++)
        back.data[i] = want.data[i] = r.pixel() | (int)0xff000000;
      const int rx = 30, ry = 20, rw = 90, rh = 70;
      stroke()->size(0, 0, m->w, m->h);
      if (kind == 0)
        stroke()->preview(&back, k.ox, k.oy, k.zoom);
      else if (kind == 1)
        stroke()->previewPaint(&back, k.ox, k.oy, k.zoom, false);
      else
        stroke()->previewPaint(&back, k.ox, k.oy, k.zoom, false, rx, ry, rw,
                               rh);
      if (kind == 2)
        want.setClip(rx, ry, rx + rw - 1, ry + rh - 1);
      const int a = (int)(k.ox * k.zoom), b = (int)(k.oy * k.zoom);
      for (int y = 0; y <= m->h - 2; y++)
        for (int x = 0; x <= m->w - 2; x++)
          if (m->row[y][x]) {
            const int x1 = (int)(k.zoom * x - a), y1 = (int)(k.zoom * y - b);
            const int x2 = (int)(k.zoom * x + k.zoom - 1 - a);
            const int y2 = (int)(k.zoom * y + k.zoom - 1 - b);
            if (kind == 0)
              want.xorRectfill(x1, y1, x2, y2);
            else
              want.rectfill(x1, y1, x2, y2, c, t);
          }
      for (int i = 0; i < back.w * back.h; i++)
        ASSERT_EQ(back.data[i], want.data[i])
            << i % back.w << "," << i / back.w << ": " << rgba(back.data[i])
            << ", expected " << rgba(want.data[i]);
    }
}

TEST_F(StrokeTest, PreviewPaintUsesTheBrushColourAndTransparency) {
  map()->clear(0);
  map()->row[3][4] = 1;
  brush()->color = (int)0xff0000ff;
  brush()->trans = 0;
  Bitmap back(8, 8);
  back.clear((int)0xff000000);
  stroke()->size(0, 0, 10, 10);
  stroke()->previewPaint(&back, 0, 0, 1.0f, true);
  EXPECT_EQ(back.row[3][4], (int)0xffff0000);
  stroke()->previewPaint(&back, 0, 0, 1.0f, false);
  EXPECT_EQ(back.row[3][4], (int)0xff0000ff);
  EXPECT_EQ(back.row[3][5], (int)0xff000000);
}

// The sweep of a large anti-aliased ellipse outline works in a map of the
// ellipse's size; without room for it the stroke still ends, with the
// ellipse drawn point by point, instead of ending the program, and the
// render then refuses it for want of room for its undo step.
PELMORA_MEMORY_LIMIT_TEST(StrokeTest,
                          LargeEllipseOutlineWithoutRoomForTheSweep) {
  Project::newImage(4096 - 128, 4096 - 128);
  Undo::init();
  brush()->make(Brush::CIRCLE, 2);
  brush()->aa = 1;
  stroke()->type = Stroke::OVAL;
  const ChildRun run = underMemoryLimit((size_t)8 << 20, [] {
    stroke()->begin(100, 100, 0, 0, 1);
    stroke()->draw(3900, 3900, 0, 0, 1);
    stroke()->end(3900, 3900);
    // The top of the ellipse is covered, its centre is not.
    const unsigned char *top = map()->row[99];
    const unsigned char *top_next = map()->row[100];
    if (!top[2000] && !top_next[2000])
      return 1;
    if (map()->row[2000][2000])
      return 2;
    Render::begin();
    return bmp()->row[100][2000] == (int)0xff000000 ? 0 : 3;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
}

// Without memory for the polygon fill's lists of edges and crossings a filled
// path, plain or anti-aliased, ends refused instead of ending the program;
// with memory again the same path fills.
TEST_F(StrokeTest, FilledPathWithoutMemoryForItsFillIsRefused) {
  for (int aa : {0, 1})
    for (bool room : {false, true}) {
      SCOPED_TRACE(testing::Message() << "aa " << aa << ", room " << room);
      brush()->aa = aa;
      Stroke *s = stroke();
      s->type = Stroke::FREE_FILL;
      s->begin(100, 100, 0, 0, 1);
      s->draw(140, 100, 0, 0, 1);
      s->draw(140, 140, 0, 0, 1);
      if (!room)
        TestAllocation::refuseLarge(1, 256 << 10);
      const bool ended = s->end(140, 140);
      TestAllocation::refuseLarge(0, 0);
      EXPECT_EQ(ended, room);
      EXPECT_EQ(map()->row[120][125] != 0, room);
    }
}

// Whichever of the sweep's buffers cannot be had (the n-th large request
// from its start refused), the sweep gives up with the map untouched, so
// that the caller draws the shapes one by one, instead of throwing: a long
// line either way and a large ellipse, whose scratch map and pattern are
// both large.
TEST_F(StrokeTest, SweepWithoutMemoryGivesUpWithTheMapUntouched) {
  Brush b;
  b.make(Brush::CIRCLE, 6);
  const struct {
    const char *name;
    bool oval;
    int w, h, x1, y1, x2, y2;
  } cases[] = {{"horizontal line", false, 40100, 64, 20, 20, 40020, 30},
               {"vertical line", false, 64, 40100, 20, 20, 30, 40020},
               {"ellipse", true, 3100, 3100, 20, 20, 3020, 3020}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Map m(c.w, c.h);
    int refused = 0;
    for (int n = 1;; n++) {
      m.clear(0);
      TestAllocation::refuseLarge(n, 64 << 10);
      bool swept = false;
      try {
        swept = c.oval ? SweepAA::oval(m, b, c.x1, c.y1, c.x2, c.y2)
                       : SweepAA::line(m, b, c.x1, c.y1, c.x2, c.y2);
      } catch (const std::bad_alloc &) {
        ADD_FAILURE() << "request " << n << " refused: bad_alloc thrown";
      }
      TestAllocation::refuseLarge(0, 0);
      if (swept)
        break;
      refused++;
      for (int y = 0; y < m.h; y++)
        for (int x = 0; x < m.w; x++)
          ASSERT_EQ(m.row[y][x], 0) << "request " << n << ": " << x << "," << y;
      ASSERT_LT(n, 10);
    }
    EXPECT_GE(refused, c.oval ? 2 : 1);
    EXPECT_FALSE(covered(m).empty());
  }
}
