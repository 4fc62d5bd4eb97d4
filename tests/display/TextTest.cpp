#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Allocation.h"
#include "Program.h"
#include "app/Project.h"
#include "canvas/Text.h"
#include "canvas/TextRender.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Clone.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Map.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/InputInt.h"
#include "ui/kit/Widget.h"

using namespace Gui::Items;

namespace {
typedef std::set<std::pair<int, int>> Cells;

// What the fixture renderer draws, one row of pixels per entry, and what it
// was last asked for.
std::vector<std::vector<int>> glyphs;
std::string rendered;
int rendered_face = -1, rendered_size = -1, renders = 0;
int drawn_from = -1, drawn_to = -1;

void fixtureMeasure(const char *, int, int, int *w, int *h) {
  *w = (int)glyphs[0].size();
  *h = (int)glyphs.size();
}

Bitmap *fixtureRender(const char *s, int face, int size, int from, int to) {
  rendered = s;
  rendered_face = face;
  rendered_size = size;
  renders++;
  drawn_from = from;
  drawn_to = to;
  Bitmap *b = new Bitmap(to - from, (int)glyphs.size());
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++)
      b->row[y][x] = glyphs[y][from + x];
  return b;
}

const Text::Renderer fixture = {fixtureMeasure, fixtureRender};

int grey(int g) {
  return makeRgb(g, g, g);
}

bool isInk(int c) {
  return getr(c) + getg(c) + getb(c) < 576;
}

const int red = (int)0xff0000ff, white = (int)0xffffffff;

class TextTest : public testing::Test {
protected:
  static void SetUpTestSuite() { startProgram(); }
  void SetUp() override {
    tool->var = Project::TEXT;
    tool->do_callback();
    ASSERT_EQ(Project::tool, Project::text);
    Undo::init();
    view = Gui::getView();
    Project::bmp->clear(white);
    Project::brush->color = red;
    Project::brush->trans = 0;
    Project::brush->blend = Blend::NORMAL;
    text_smooth->value(1);
    renders = 0;
  }
  void TearDown() override {
    Text::setRenderer(nullptr);
    Clone::active = false;
    Clone::wrap = 0;
  }

  void useFixture(const std::vector<std::vector<int>> &rows) {
    glyphs = rows;
    Text::setRenderer(&fixture);
    Project::tool->reset();
  }
  void setText(const std::string &s) {
    text_input->value(s.c_str());
    text_input->do_callback();
  }
  void moveTo(int x, int y) {
    view->image_x = x;
    view->image_y = y;
    Project::tool->move(view);
  }
  void clickAt(int x, int y) {
    view->image_x = x;
    view->image_y = y;
    Project::tool->push(view);
  }
  static Cells mapCells() {
    Cells cells;
    const Map *map = Project::map;
    for (int y = 0; y < map->h; y++)
      for (int x = 0; x < map->w; x++)
        if (map->row[y][x])
          cells.insert({x, y});
    return cells;
  }
  // The picture's pixels that are not white (undo restores the picture, not
  // the border around it).
  static Cells changedPixels() {
    Cells cells;
    const Bitmap *bmp = Project::bmp;
    for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
      for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
        if (bmp->row[y][x] != white)
          cells.insert({x, y});
    return cells;
  }

  View *view = nullptr;
};

// Grey levels across the ink threshold (an average below 192), with the
// channel sums 575 and 576 on either side of it.
const std::vector<std::vector<int>> levels = {
    {grey(0), grey(100), grey(128), grey(191), grey(192), grey(255),
     makeRgb(255, 255, 65)},
    {makeRgb(255, 255, 66), grey(254), grey(1), grey(255), grey(0), grey(0),
     grey(255)},
    {grey(255), grey(255), grey(255), grey(255), grey(255), grey(255), grey(0)},
};
} // namespace

// The stamp lands on the cells the preview showed, centred on the pointer
// with the width and height halved by truncation, for odd and even sizes.
TEST_F(TextTest, StampLandsWhereThePreviewWas) {
  const struct { int w, h; } sizes[] = {{7, 3}, {8, 4}, {1, 1}, {12, 5}};
  for (const auto &size : sizes) {
    std::vector<std::vector<int>> rows(size.h, std::vector<int>(size.w, white));
    rows[0][0] = grey(0);
    rows[size.h - 1][size.w - 1] = grey(0);
    rows[size.h / 2][size.w / 2] = grey(0);
    useFixture(rows);
    text_smooth->value(0);
    Project::bmp->clear(white);
    moveTo(200, 150);
    moveTo(300, 250);
    const Cells preview = mapCells();
    const Cells expected = {
        {300 - size.w / 2, 250 - size.h / 2},
        {300 - size.w / 2 + size.w / 2, 250},
        {300 - size.w / 2 + size.w - 1, 250 - size.h / 2 + size.h - 1}};
    EXPECT_EQ(preview, expected) << size.w << "x" << size.h;
    clickAt(300, 250);
    EXPECT_EQ(changedPixels(), preview) << size.w << "x" << size.h;
  }
}

// Without "Smooth" only ink is stamped, at the brush transparency; one
// undo step takes the stamp back.
TEST_F(TextTest, SmoothOffStampsInkAtTheBrushTransparency) {
  useFixture(levels);
  text_smooth->value(0);
  Project::brush->trans = 100;
  moveTo(100, 100);
  clickAt(100, 100);
  const int painted = Blend::trans(white, red, 100);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 7; x++) {
      const int c = levels[y][x];
      const bool ink = getr(c) + getg(c) + getb(c) < 576;
      EXPECT_EQ(Project::bmp->row[99 + y][97 + x], ink ? painted : white)
          << x << "," << y;
    }
  Undo::pop();
  EXPECT_TRUE(changedPixels().empty());
}

// With "Smooth" each pixel that is not white is painted, its grey level d
// as the transparency d + (255 - d) * trans / 255: black fully, grey 128 at
// 128 with the brush transparency 0.
TEST_F(TextTest, SmoothPaintsGreyLevelsAsCoverage) {
  useFixture(levels);
  for (int trans : {0, 60}) {
    Project::bmp->clear(white);
    Project::brush->trans = trans;
    Project::tool->reset();
    clickAt(100, 100);
    for (int y = 0; y < 3; y++)
      for (int x = 0; x < 7; x++) {
        const int c = levels[y][x];
        const int d = (getr(c) + getg(c) + getb(c)) / 3;
        const int expected =
            d == 255 ? white
                     : Blend::trans(white, red, d + (255 - d) * trans / 255);
        EXPECT_EQ(Project::bmp->row[99 + y][97 + x], expected)
            << x << "," << y << " trans " << trans;
      }
  }
  Project::bmp->clear(white);
  Project::brush->trans = 0;
  clickAt(100, 100);
  EXPECT_EQ(Project::bmp->row[99][97], red);
  EXPECT_EQ(Project::bmp->row[99][99], Blend::trans(white, red, 128));
}

// Text beyond 250 characters is neither rendered, previewed nor stamped,
// and takes no undo step; 250 characters are.
TEST_F(TextTest, TextLongerThan250CharactersIsIgnored) {
  useFixture(levels);
  Project::map->clear(0);
  Project::bmp->row[100][100] = grey(7);
  setText(std::string(251, 'x'));
  moveTo(100, 100);
  clickAt(100, 100);
  EXPECT_EQ(renders, 0);
  EXPECT_TRUE(mapCells().empty());
  EXPECT_EQ(changedPixels(), (Cells{{100, 100}}));
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], grey(7)) << "an undo step was taken";

  // Characters, not bytes: 250 two-byte letters still pass.
  std::string accents;
  for (int i = 0; i < 250; i++)
    accents += "\xc3\xa9";
  setText(accents);
  moveTo(100, 100);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(rendered, " " + accents + " ");
  setText("Text");
}

// The panel's font, size and text reach the renderer, padded with a space
// on each side, after each change and after each stamp.
TEST_F(TextTest, PanelSettingsReachTheNextRendering) {
  useFixture(levels);
  moveTo(100, 100);
  EXPECT_EQ(rendered, " Text ");
  EXPECT_EQ(rendered_face, 0);
  EXPECT_EQ(rendered_size, 12);
  moveTo(120, 100);
  EXPECT_EQ(renders, 1);

  setText("Hello");
  font_size->value("40");
  font_size->input->do_callback();
  font_browse->value(3);
  font_browse->do_callback();
  moveTo(100, 100);
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(rendered, " Hello ");
  EXPECT_EQ(rendered_face, 2);
  EXPECT_EQ(rendered_size, 40);
  clickAt(100, 100);
  moveTo(100, 100);
  EXPECT_EQ(renders, 3);
  setText("Text");
  font_size->value("12");
  font_browse->value(0);
}

// The same with the real fonts: each change shows a different preview.
TEST_F(TextTest, ChangingFontSizeOrTextChangesThePreview) {
  moveTo(300, 300);
  const Cells first = mapCells();
  ASSERT_GT(first.size(), 20u);
  moveTo(300, 300);
  EXPECT_EQ(mapCells(), first);

  font_size->value("30");
  font_size->input->do_callback();
  moveTo(300, 300);
  const Cells larger = mapCells();
  EXPECT_GT(larger.size(), 2 * first.size());

  setText("Tent");
  moveTo(300, 300);
  const Cells tent = mapCells();
  EXPECT_NE(tent, larger);

  ASSERT_GT(font_browse->size(), 1);
  font_browse->value(2); // face 1, the bold sans
  font_browse->do_callback();
  moveTo(300, 300);
  EXPECT_GT(mapCells().size(), tent.size());
  setText("Text");
  font_size->value("12");
  font_browse->value(0);
}

// Clone painting reads the image as it was before the stamp: with the
// source one pixel to the left, the text copies the picture shifted, not
// its own freshly painted pixels smeared along the row.
TEST_F(TextTest, CloneSnapshotIsTakenBeforeStamping) {
  useFixture({std::vector<int>(20, grey(0)), std::vector<int>(20, grey(0)),
              std::vector<int>(20, grey(0))});
  Bitmap *bmp = Project::bmp;
  for (int x = 0; x < bmp->w; x++)
    bmp->row[100][x] = makeRgb(x & 255, 0, 0);
  Clone::active = true;
  Clone::moved = true;
  Clone::x = 99;
  Clone::y = 100;
  clickAt(100, 100);
  EXPECT_EQ(Clone::dx, 1);
  // Inside the snapshot's rectangle (90..110) the source is the old row.
  for (int x = 92; x < 110; x++)
    EXPECT_EQ(bmp->row[100][x], makeRgb((x - 1) & 255, 0, 0)) << x;
}

// Without memory for the clone snapshot the stamp is refused with the
// memory message: it would otherwise clone its own fresh ink.
TEST_F(TextTest, StampWithoutMemoryForItsCloneSnapshotIsRefused) {
  useFixture(std::vector<std::vector<int>>(20, std::vector<int>(40, grey(0))));
  Clone::active = true;
  Clone::moved = true;
  Clone::x = 99;
  Clone::y = 100;
  moveTo(100, 100);
  // With a level in the history the next one is a difference, which can do
  // without memory; the snapshot, the stamp's 40 x 20 rectangle, cannot.
  ASSERT_TRUE(Undo::push());
  TestAllocation::refuseLarge(1, 40 * 20 * sizeof(int));
  clickAt(100, 100);
  TestAllocation::refuseLarge(0, 0);
  EXPECT_TRUE(changedPixels().empty());
  EXPECT_TRUE(toldOutOfMemory());
}

Bitmap *noMemory(const char *, int, int, int, int) {
  renders++;
  throw std::bad_alloc();
}

// A text whose bitmap cannot be allocated is refused with a message, once
// (not again on every motion), and nothing is stamped or recorded.
TEST_F(TextTest, RenderingWithoutMemoryIsRefused) {
  glyphs = levels;
  const Text::Renderer refused = {fixtureMeasure, noMemory};
  Text::setRenderer(&refused);
  Project::tool->reset();
  Project::map->clear(0);
  Project::bmp->row[100][100] = grey(7);
  moveTo(100, 100);
  moveTo(110, 100);
  clickAt(110, 100);
  EXPECT_EQ(renders, 1);
  EXPECT_TRUE(mapCells().empty());
  EXPECT_EQ(changedPixels(), (Cells{{100, 100}}));
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], grey(7)) << "an undo step was taken";
  EXPECT_TRUE(toldOutOfMemory());
}

// A line far wider than the bitmap is drawn only where it can land on it:
// the bitmap's width either side of the line's middle, once for every
// position of the pointer over the bitmap, and on toward a pointer beside
// it. The stamp draws nothing more and takes no clone snapshot with cloning
// off; painting wrapped brings every column onto the picture, so it draws
// them all.
TEST_F(TextTest, OnlyColumnsThatCanLandAreDrawn) {
  std::vector<std::vector<int>> rows(3, std::vector<int>(20001, white));
  for (int x = 0; x < 20001; x += 7)
    rows[1][x] = grey(0);
  useFixture(rows);
  const int bw = Project::bmp->w, middle = 10000;
  for (int x : {10, bw - 1, 0, 300})
    moveTo(x, 100);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(drawn_from, middle - (bw - 1));
  EXPECT_EQ(drawn_to, middle + bw);
  delete Clone::bmp;
  Clone::bmp = new Bitmap(8, 8);
  clickAt(300, 100);
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(Clone::bmp, nullptr);
  // The ink of columns 0 to 699 of the bitmap, the line's 9700 to 10399.
  Cells ink;
  for (int x = 0; x < bw; x++)
    if ((middle - 300 + x) % 7 == 0 && x >= Project::bmp->clip_left &&
        x <= Project::bmp->clip_right)
      ink.insert({x, 100});
  EXPECT_EQ(changedPixels(), ink);

  moveTo(-5000, 100);
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(drawn_from, middle - (bw - 1));
  EXPECT_EQ(drawn_to, middle + 5000 + bw);
  moveTo(-4000, 100);
  EXPECT_EQ(renders, 2);

  Clone::wrap = 1;
  clickAt(300, 100);
  EXPECT_EQ(renders, 3);
  EXPECT_EQ(drawn_from, 0);
  EXPECT_EQ(drawn_to, 20001);
}

// The same with the toolkit's rendering of an italic line four times as
// wide as the bitmap: the preview and the stamp are those of the whole line
// rendered at once and stamped pixel by pixel, over a pattern, near either
// edge, from beside the bitmap, and wrapped.
TEST_F(TextTest, ClippedTextMatchesTheWholeLine) {
  const std::string text = "Wavy fjords quickly vex AVA WAW jiffy lift";
  setText(text);
  font_size->value("200");
  font_size->input->do_callback();
  font_browse->value(3); // face 2, the italic sans
  font_browse->do_callback();
  const std::unique_ptr<Bitmap> whole(
      TextRender::render((" " + text + " ").c_str(), 2, 200));
  Bitmap *bmp = Project::bmp;
  ASSERT_GT(whole->w, 4 * bmp->w);
  const struct {
    const char *name;
    int x, y;
    int wrap, smooth;
  } cases[] = {{"right edge", bmp->clip_right - 50, 200, 0, 1},
               {"left edge", bmp->clip_left + 30, 300, 0, 0},
               {"beside the bitmap", -300, 100, 0, 1},
               {"wrapped", bmp->clip_right - 50, 200, 1, 0}};
  Project::brush->trans = 40;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Clone::wrap = c.wrap;
    text_smooth->value(c.smooth);
    for (int y = 0; y < bmp->h; y++)
      for (int x = 0; x < bmp->w; x++)
        bmp->row[y][x] = makeRgb(x & 255, y & 255, (x ^ y) & 255);
    const std::vector<int> before(bmp->data, bmp->data + bmp->w * bmp->h);
    Undo::init();
    Project::tool->reset();
    moveTo(c.x, c.y);
    const int left = c.x - whole->w / 2, top = c.y - whole->h / 2;
    Cells shown;
    for (int i = 0; i < whole->h; i++)
      for (int j = 0; j < whole->w; j++) {
        const int x = left + j, y = top + i;
        if (isInk(whole->row[i][j]) && x >= 0 && x < Project::map->w &&
            y >= 0 && y < Project::map->h)
          shown.insert({x, y});
      }
    EXPECT_EQ(mapCells(), shown);
    clickAt(c.x, c.y);
    const std::vector<int> stamped(bmp->data, bmp->data + bmp->w * bmp->h);
    EXPECT_NE(stamped, before);
    std::copy(before.begin(), before.end(), bmp->data);
    {
      Blend::Scope mode(Project::brush->blend);
      for (int i = 0; i < whole->h; i++)
        for (int j = 0; j < whole->w; j++) {
          const int p = whole->row[i][j];
          const int d = (getr(p) + getg(p) + getb(p)) / 3;
          if (c.smooth && d != 255)
            bmp->setpixel(left + j, top + i, red, d + (255 - d) * 40 / 255);
          else if (!c.smooth && isInk(p))
            bmp->setpixel(left + j, top + i, red, 40);
        }
    }
    for (int i = 0; i < bmp->w * bmp->h; i++)
      ASSERT_EQ(stamped[i], bmp->data[i]) << i % bmp->w << "," << i / bmp->w;
  }
  setText("Text");
  font_size->value("12");
  font_size->input->do_callback();
  font_browse->value(0);
  font_browse->do_callback();
}

// Any run of columns, drawn alone in strips of its own, is those columns of
// the whole line: single columns, runs across the strips' edges of the whole
// line (every 4096 pixels), the ends, and runs cut at the line's ends.
TEST_F(TextTest, ColumnsDrawnAloneAreThoseOfTheWholeLine) {
  const char *s = " Wavy fjords quickly vex AVA WAW jiffy lift, italic and"
                  " wavy fjords quickly vex AVA WAW jiffy lift again ";
  const std::unique_ptr<Bitmap> whole(TextRender::render(s, 2, 300));
  const int w = whole->w;
  ASSERT_GT(w, 3 * 4096);
  const struct {
    int from, to;
  } runs[] = {{0, w},        {0, 1},          {1, 2},        {4095, 4097},
              {3000, 12000}, {123, 8320},     {w - 5000, w}, {w - 1, w},
              {-50, 700},    {w - 700, w + 9}};
  for (const auto &r : runs) {
    SCOPED_TRACE(testing::Message() << r.from << ".." << r.to);
    const std::unique_ptr<Bitmap> part(
        TextRender::render(s, 2, 300, r.from, r.to));
    const int from = std::max(r.from, 0), to = std::min(r.to, w);
    ASSERT_EQ(part->w, to - from);
    ASSERT_EQ(part->h, whole->h);
    for (int y = 0; y < part->h; y++)
      for (int x = 0; x < part->w; x++)
        ASSERT_EQ(part->row[y][x], whole->row[y][from + x])
            << from + x << "," << y;
  }
  int mw, mh;
  TextRender::measure(s, 2, 300, &mw, &mh);
  EXPECT_EQ(mw, w);
  EXPECT_EQ(mh, whole->h);
}

// The toolkit's rendering: black on opaque white, as wide as the string and
// as high as the font's line, with grey levels along anti-aliased edges.
TEST_F(TextTest, RendersThroughTheToolkit) {
  std::unique_ptr<Bitmap> b(TextRender::render(" Text ", 0, 24));
  fl_font(0, 24);
  EXPECT_EQ(b->h, fl_height());
  EXPECT_NEAR(b->w, fl_width(" Text "), 1);
  int black = 0, whites = 0, greys = 0;
  for (int y = 0; y < b->h; y++)
    for (int x = 0; x < b->w; x++) {
      const int c = b->row[y][x];
      ASSERT_EQ(geta(c), 255);
      const int sum = getr(c) + getg(c) + getb(c);
      black += sum == 0;
      whites += sum == 765;
      greys += sum > 0 && sum < 765;
    }
  EXPECT_GT(black, 50);
  EXPECT_GT(whites, b->w * b->h / 2);
  EXPECT_GT(greys, 10);
  // Nothing below the baseline for these letters: the descent stays white.
  for (int y = b->h - fl_descent(); y < b->h; y++)
    for (int x = 0; x < b->w; x++)
      ASSERT_EQ(b->row[y][x], white) << x << "," << y;

  // A line wider than the toolkit's 16-bit text extents (250 letters at 200
  // pixels is about 49000 wide): it was measured as 1 pixel, and the strips
  // drawn 32768 or more pixels into it came out blank.
  {
    const std::string line = " " + std::string(250, 'W') + " ";
    std::unique_ptr<Bitmap> wide(TextRender::render(line.c_str(), 0, 200));
    fl_font(0, 200);
    const int space = (int)fl_width(" "), letter = (int)fl_width("W");
    ASSERT_GT(250 * letter, 40000);
    EXPECT_EQ(wide->w, 2 * space + 250 * letter);
    for (int k = 0; k < 250; k++) {
      bool ink = false;
      for (int y = 0; y < wide->h && !ink; y++)
        for (int x = space + k * letter;
             x < space + (k + 1) * letter && x < wide->w && !ink; x++)
          ink = getr(wide->row[y][x]) < 128;
      ASSERT_TRUE(ink) << "letter " << k << " is blank";
    }
  }

  // "@" is printed as it is, so the width is the printed string's, not the
  // narrower one fl_measure gives when it takes "@" codes for symbols: the
  // last letter is not cut off and the closing space stays white.
  for (const char *s : {" x@@@@@@x ", " me@home "}) {
    std::unique_ptr<Bitmap> at(TextRender::render(s, 0, 24));
    fl_font(0, 24);
    EXPECT_GE(at->w, (int)fl_width(s)) << s;
    for (int y = 0; y < at->h; y++)
      ASSERT_EQ(at->row[y][at->w - 1], white) << s;
  }
}
