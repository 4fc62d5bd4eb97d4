#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Progress.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Program.h"
#include "app/Project.h"
#include "canvas/View.h"
#include "fx/ApplyPalette.h"
#include "paint/Brush.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/GuiMath.h"
#include "ui/kit/InputText.h"
#include "ui/kit/StaticText.h"
#include "ui/kit/Widget.h"

using namespace Gui::Items;

namespace {
class GuiTest : public testing::Test {
protected:
  static void SetUpTestSuite() { startProgram(); }
  void TearDown() override { Gui::setEscapePoll(nullptr); }
};

int polls = 0;
int esc_after = -1;
bool countingPoll() {
  return ++polls == esc_after;
}
} // namespace

// With a test's own Esc poll every reported unit asks it. The bar is
// repainted by the clock and shows what it would show had it been
// refreshed on every 50th unit.
TEST_F(GuiTest, ProgressPollsEscOnEveryUnitAndRepaintsByTime) {
  polls = 0;
  esc_after = -1;
  Gui::setEscapePoll(countingPoll);
  Gui::showProgress(200);
  EXPECT_TRUE(view->busy);
  EXPECT_TRUE(progress->visible());
  EXPECT_FALSE(info->visible());
  for (int y = 0; y < 200; y++) {
    // Past the repaint interval before units 120 and 199: 0, 50 and 100
    // seen make 50 percent, then 150 makes 75.
    if (y == 120 || y == 199)
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_EQ(Gui::updateProgress(y), 0);
    if (y == 120) {
      EXPECT_FLOAT_EQ(progress->value(), 50);
    }
  }
  EXPECT_EQ(polls, 200);
  EXPECT_STREQ(progress->label(), "75%");
  Gui::hideProgress();
  EXPECT_FALSE(view->busy);
  EXPECT_FALSE(progress->visible());
  EXPECT_TRUE(info->visible());
  EXPECT_FLOAT_EQ(progress->value(), 0);
}

// Esc at a unit that is not a multiple of 50 cancels at once and leaves the
// window as it was before the operation.
TEST_F(GuiTest, EscCancelsAtTheNextUnit) {
  polls = 0;
  esc_after = 38;
  Gui::setEscapePoll(countingPoll);
  Gui::showProgress(1000);
  int stopped = -1;
  for (int y = 0; y < 1000; y++)
    if (Gui::updateProgress(y) < 0) {
      stopped = y;
      break;
    }
  EXPECT_EQ(stopped, 37);
  EXPECT_FALSE(view->busy);
  EXPECT_FALSE(progress->visible());
  EXPECT_TRUE(info->visible());
  EXPECT_STREQ(progress->label() ? progress->label() : "", "");
}

// The real key, held down on the X server, is looked at by the clock: the
// work stops within a fraction of a second however short its units.
TEST_F(GuiTest, HeldEscapeKeyCancels) {
  Display *dpy = fl_display;
  int event, error, major, minor;
  if (!XTestQueryExtension(dpy, &event, &error, &major, &minor))
    GTEST_SKIP() << "no XTest";
  const KeyCode esc = XKeysymToKeycode(dpy, XK_Escape);
  Gui::showProgress(100);
  EXPECT_EQ(Gui::updateProgress(1), 0);
  XTestFakeKeyEvent(dpy, esc, True, CurrentTime);
  XSync(dpy, False);
  const auto start = std::chrono::steady_clock::now();
  int r = 0;
  for (int unit = 2; r == 0 && std::chrono::steady_clock::now() - start <
                                   std::chrono::seconds(2);
       unit++)
    r = Gui::updateProgress(unit);
  const auto took = std::chrono::steady_clock::now() - start;
  XTestFakeKeyEvent(dpy, esc, False, CurrentTime);
  XSync(dpy, False);
  EXPECT_EQ(r, -1);
  EXPECT_LT(took, std::chrono::milliseconds(500));
  EXPECT_FALSE(progress->visible());
  EXPECT_FALSE(view->busy);
}

// A fully opaque colour and one with alpha 0: the brush takes the colour as
// given, the markers move to its hue, saturation and value: the ring's to
// trunc(48 + 41 sin a) * 96 + trunc(48 + 41 cos a) for the hue's angle a, the
// square's to trunc(v / 5.42) * 48 + trunc(s / 5.42).
TEST_F(GuiTest, UpdateColorMovesTheMarkers) {
  const struct {
    int colour, ring, square;
    const char *hex;
  } cases[] = {
      {(int)0xff0000ff, 48 * 96 + 89, 47 * 48 + 47, "ff0000"}, // hue 0
      {(int)0x0000ff00, 83 * 96 + 27, 47 * 48 + 47, "00ff00"}, // hue 512
      // Hue 939, saturation 191, value 128.
      {(int)0xff804020, 21 * 96 + 16, 23 * 48 + 35, "204080"},
      {(int)0xffffffff, 48 * 96 + 89, 47 * 48, "ffffff"},
      {(int)0xff000000, 48 * 96 + 89, 0, "000000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.hex);
    Gui::updateColor(c.colour);
    EXPECT_EQ(Project::brush->color, c.colour);
    EXPECT_EQ(hue->var, c.ring);
    EXPECT_EQ(satval->var, c.square);
    EXPECT_STREQ(hexcolor->value(), c.hex);
  }
}

// The panel's own colour: always opaque, the transparency from the strip's
// column, the blending mode from the list.
TEST_F(GuiTest, CheckColorReadsThePanel) {
  hue->var = 48 * 96 + 89; // hue 0
  satval->var = 47 * 48 + 47;
  trans->var = 95;
  blend->value(3);
  Gui::checkColor();
  EXPECT_EQ(Project::brush->color, (int)0xff0000ff);
  EXPECT_EQ(Project::brush->trans, 255);
  EXPECT_EQ(Project::brush->blend, 3);
  EXPECT_STREQ(hexcolor->value(), "ff0000");
  trans->var = 0;
  blend->value(0);
  Gui::checkColor();
  EXPECT_EQ(Project::brush->trans, 0);
}

// Regression: a transparency or blending mode change recomputed the colour
// from the quantised ring and square (3dac45 became 3da847, 808080 became
// 7c7c7c, ffbfbf became ffc4c4).
TEST_F(GuiTest, TransparencyAndBlendKeepAnExactColour) {
  const struct {
    int color;
    bool use_blend;
  } cases[] = {{(int)0xff45ac3d, false},
               {(int)0xff808080, false},
               {(int)0xffbfbfff, true},
               {0x30123456, false},
               {0x30123456, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.color);
    Gui::updateColor(c.color);
    char hex[16];
    Gui::formatHexColor(c.color, hex, sizeof(hex));
    if (c.use_blend) {
      blend->value(4);
      blend->do_callback();
      EXPECT_EQ(Project::brush->blend, 4);
    } else {
      trans->var = 40;
      trans->do_callback();
      EXPECT_EQ(Project::brush->trans, Gui::stripTrans(40));
      // The swatch shows the new transparency.
      EXPECT_EQ(swatch->bitmap->row[0][0],
                Gui::swatchPixel(c.color, Gui::stripTrans(40), 0, 0));
    }
    EXPECT_EQ(Project::brush->color, c.color);
    EXPECT_STREQ(hexcolor->value(), hex);
  }
  // The typed colour goes through the same path.
  hexcolor->value("3dac45");
  hexcolor->do_callback();
  trans->var = 10;
  trans->do_callback();
  EXPECT_EQ(Project::brush->color, (int)0xff45ac3d);
  trans->var = 0;
  trans->do_callback();
  blend->value(0);
  blend->do_callback();
}

// A click past the last palette colour selects the last colour.
TEST_F(GuiTest, PalettePickPastTheEndSelectsTheLastColour) {
  Palette *pal = Project::palette;
  Project::palette->setBlackAndWhite();
  Gui::drawPalette();
  ASSERT_EQ(pal->max, 2);
  EXPECT_EQ(palette->var, 0);
  EXPECT_EQ(Project::brush->color, pal->data[0]);
  const int cols = palette->w() / palette->stepx;
  palette->var = 3 * cols + 5; // a row below the colours
  palette->do_callback();
  EXPECT_EQ(palette->var, 1);
  EXPECT_EQ(Project::brush->color, pal->data[1]);
  palette->var = 1;
  palette->do_callback();
  EXPECT_EQ(Project::brush->color, pal->data[1]);
  Project::palette->setDefault();
  Gui::drawPalette();
}

TEST_F(GuiTest, ZoomReadOut) {
  view->zoomOne();
  EXPECT_STREQ(zoom->label(), "1.000");
  Gui::checkZoomIn();
  EXPECT_STREQ(zoom->label(), "2.000");
  for (int i = 0; i < 6; i++)
    Gui::checkZoomOut();
  EXPECT_STREQ(zoom->label(), "0.125");
  Gui::checkZoomOne();
  EXPECT_STREQ(zoom->label(), "1.000");
}

// Clear to transparent stores grey 128 at alpha 0 whatever the blending
// mode; the other clears blend normally; each is one undo step.
TEST_F(GuiTest, ClearCommands) {
  Bitmap *bmp = Project::bmp;
  const int border = bmp->row[0][0];
  const int frame = bmp->row[bmp->clip_top - 1][bmp->clip_left];
  Blend::set(Blend::DARKEN);
  Gui::checkClearToTransparent();
  Blend::set(Blend::NORMAL);
  ASSERT_EQ(Project::bmp, bmp);
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      ASSERT_EQ(bmp->row[y][x], 0x00808080);
  // The border and its frame around the picture keep their colours.
  EXPECT_EQ(bmp->row[0][0], border);
  EXPECT_EQ(bmp->row[bmp->clip_top - 1][bmp->clip_left], frame);

  Gui::checkClearToWhite();
  EXPECT_EQ(Project::bmp->row[100][100], (int)0xffffffff);
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], 0x00808080);
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], (int)0xff000000);
}

// Undo to a smaller picture keeps the scroll origin inside it, as after a
// stroke, a 1500 x 1500 New Image scrolled to its far corner, and Ctrl+Z.
TEST_F(GuiTest, UndoKeepsTheScrollOriginInsideTheRestoredPicture) {
  Undo::init();
  Undo::push();
  Project::newImage(1500, 1500);
  view->zoomOne();
  for (int i = 0; i < 30; i++) {
    view->scroll(0, 64);
    view->scroll(2, 64);
  }
  ASSERT_EQ(view->ox, 1628 - view->w());
  ASSERT_EQ(view->oy, 1628 - view->h());
  Undo::pop();
  EXPECT_EQ(Project::bmp->w, 768);
  EXPECT_EQ(view->ox, 767);
  EXPECT_EQ(view->oy, 607);
  Undo::init();
  view->zoomOne();
}

// Leaving the "Smooth" box aside, every accessor starts at its default.
TEST_F(GuiTest, AccessorDefaults) {
  EXPECT_EQ(Gui::getFontFace(), 0);
  EXPECT_EQ(Gui::getFontSize(), 12);
  EXPECT_STREQ(Gui::getTextInput(), "Text");
  EXPECT_EQ(Gui::getTextSmooth(), 1);
  EXPECT_EQ(Gui::getFillRange(), 0);
  EXPECT_EQ(Gui::getClone(), 0);
  EXPECT_EQ(Gui::getTool(), 0);
  EXPECT_EQ(Gui::getWindow()->w(), 800);
  Gui::checkCropValues(120, -3, 0, 7);
  EXPECT_STREQ(crop_x->label(), "(120)");
  EXPECT_STREQ(crop_y->label(), "(-3)");
  EXPECT_STREQ(crop_h->label(), "(7)");
}

namespace Message {
namespace Items {
extern Fl_Box *box;
}
} // namespace Message

// The longest message the program shows stays inside its box.
TEST_F(GuiTest, LongMessagesWrapInsideTheBox) {
  Dialog::message("PNG Error", "Not enough palette entries left for this "
                               "many alpha channel levels.");
  Fl_Box *box = Message::Items::box;
  ASSERT_TRUE(box->align() & FL_ALIGN_WRAP);
  fl_font(box->labelfont(), box->labelsize());
  int w = box->w(), h = 0;
  fl_measure(box->label(), w, h, 0);
  EXPECT_LE(w, box->w());
  EXPECT_LE(h, box->h());
  box->window()->hide();
}

// A palette without colours (from a palette file that lists none) leaves the
// picture and the history alone.
TEST_F(GuiTest, ApplyingAnEmptyPaletteChangesNothing) {
  Undo::init();
  Project::bmp->row[100][100] = makeRgb(10, 200, 30);
  const int count = Project::palette->max;
  Project::palette->max = 0;
  ApplyPalette::close();
  Project::palette->max = count;
  EXPECT_EQ(Project::bmp->row[100][100], makeRgb(10, 200, 30));
  // No undo step: an undo leaves the pixel as it is.
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], makeRgb(10, 200, 30));
}
