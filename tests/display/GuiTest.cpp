#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Progress.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <cstring>

#include "Program.h"
#include "app/Project.h"
#include "canvas/View.h"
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
// The main window is built once for the whole program, as at start-up.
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

// Esc is polled on every reported unit, not only on the 50th, and the bar
// is refreshed every 50 units.
TEST_F(GuiTest, ProgressPollsEscOnEveryUnit) {
  polls = 0;
  esc_after = -1;
  Gui::setEscapePoll(countingPoll);
  Gui::showProgress(200);
  EXPECT_TRUE(view->busy);
  EXPECT_TRUE(progress->visible());
  EXPECT_FALSE(info->visible());
  for (int y = 0; y < 200; y++) {
    ASSERT_EQ(Gui::updateProgress(y), 0);
    // Refreshed at 0, 50 and 100: 0, 25 and 50 percent shown.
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

// The real key: Esc held down on the X server.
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
  const int r = Gui::updateProgress(2);
  XTestFakeKeyEvent(dpy, esc, False, CurrentTime);
  XSync(dpy, False);
  EXPECT_EQ(r, -1);
  EXPECT_FALSE(progress->visible());
  EXPECT_FALSE(view->busy);
}

// A fully opaque colour and one with alpha 0: the brush takes the colour as
// given, the markers move to its hue, saturation and value.
TEST_F(GuiTest, UpdateColorMovesTheMarkers) {
  const int colours[] = {(int)0xff0000ff, (int)0x0000ff00, (int)0xff804020,
                         (int)0xffffffff, (int)0xff000000};
  for (int c : colours) {
    Gui::updateColor(c);
    EXPECT_EQ(Project::brush->color, c);
    int h, s, v;
    Blend::rgbToHsv(getr(c), getg(c), getb(c), &h, &s, &v);
    EXPECT_EQ(hue->var, Gui::ringVarForHue(h));
    EXPECT_EQ(satval->var, Gui::squareVarFor(s, v));
    char hex[16];
    Gui::formatHexColor(c, hex, sizeof(hex));
    EXPECT_STREQ(hexcolor->value(), hex);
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
  Blend::set(Blend::DARKEN);
  Gui::checkClearToTransparent();
  Blend::set(Blend::NORMAL);
  Bitmap *bmp = Project::bmp;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      ASSERT_EQ(bmp->row[y][x], 0x00808080);
  EXPECT_EQ(bmp->row[0][0], Project::bmp->row[0][0]);
  EXPECT_NE(bmp->row[bmp->clip_top - 1][bmp->clip_left], 0x00808080);

  Gui::checkClearToWhite();
  EXPECT_EQ(Project::bmp->row[100][100], (int)0xffffffff);
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], 0x00808080);
  Undo::pop();
  EXPECT_EQ(Project::bmp->row[100][100], (int)0xff000000);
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
