#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/x.H>

#include <vector>

#include "Allocation.h"
#include "Program.h"
#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Editor.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/GuiMath.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/Widget.h"

// The palette editor driven through its controls as clicks would drive them:
// a click in a grid sets the cell and runs the callback, a button runs its
// callback.
namespace {
namespace E = Editor::Items;

class EditorTest : public testing::Test {
protected:
  static void SetUpTestSuite() { startProgram(); }
  void SetUp() override {
    Project::palette->setDefault();
    Gui::drawPalette();
    Dialog::editor();
  }
  void TearDown() override { E::done->do_callback(); }

  static void clickSwatch(int i) {
    E::palette->var = i;
    E::palette->do_callback();
  }
  static std::vector<int> colours() {
    const Palette *p = Project::palette;
    return std::vector<int>(p->data, p->data + 256);
  }
};

struct Ramp {
  int first, second;
};

class RgbRamp : public EditorTest, public testing::WithParamInterface<Ramp> {};
} // namespace

// Entries 3 (deffbf) and 8 (bfbfff) of the default palette, five steps
// apart: entries 4 to 7 take the blend truncated, the ends keep their
// colours, in either order of clicks. The button is released; the paint
// colour and the selection stay on the first end.
TEST_P(RgbRamp, BlendsTheEntriesBetweenTheEnds) {
  std::vector<int> expected = colours();
  const int reds[] = {215, 209, 203, 197}, greens[] = {242, 229, 216, 203};
  const int blues[] = {203, 216, 229, 242};
  for (int k = 0; k < 4; k++)
    expected[4 + k] = makeRgb(reds[k], greens[k], blues[k]);

  clickSwatch(GetParam().first);
  const int paint = Project::brush->color;
  EXPECT_EQ(paint, Project::palette->data[GetParam().first]);
  E::rgb_ramp->do_callback();
  EXPECT_EQ(E::rgb_ramp->value(), 1);
  // A second press while the ramp is pending changes nothing.
  E::hsv_ramp->do_callback();
  EXPECT_EQ(E::hsv_ramp->value(), 0);
  clickSwatch(GetParam().second);

  EXPECT_EQ(colours(), expected);
  EXPECT_EQ(E::rgb_ramp->value(), 0);
  EXPECT_EQ(Editor::ramp_state, 0);
  EXPECT_EQ(Project::brush->color, paint);
  EXPECT_EQ(E::palette->var, GetParam().first);
  // The main panel shows the ramp.
  Widget *panel = Gui::Items::palette;
  EXPECT_EQ(panel->bitmap->getpixel(5 * panel->stepx + 2, 2), expected[5]);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, RgbRamp,
                         testing::Values(Ramp{3, 8}, Ramp{8, 3}));

// Red (entry 24, hue 0) to blue (entry 32, hue 1024) in eight steps of 128
// hue: the entries between become the default palette's own hues, orange,
// yellow, chartreuse, green, spring green, cyan and azure; never magenta.
TEST_F(EditorTest, HsvRampRunsFromRedToBlueThroughGreen) {
  const std::vector<int> expected = colours();
  for (int i = 25; i < 32; i++)
    Project::palette->data[i] = makeRgb(9, 9, 9);
  clickSwatch(24);
  E::hsv_ramp->do_callback();
  clickSwatch(32);
  EXPECT_EQ(colours(), expected);
  EXPECT_EQ(Project::palette->data[26], makeRgb(255, 255, 0));
  EXPECT_EQ(Project::palette->data[28], makeRgb(0, 255, 0));
  EXPECT_EQ(Project::palette->data[30], makeRgb(0, 255, 255));
  EXPECT_EQ(E::hsv_ramp->value(), 0);
}

// Colours that do not survive the trip to hue, saturation and value and back
// keep their own at both ends of the ramp, in either order of clicks.
TEST_F(EditorTest, HsvRampKeepsBothEnds) {
  const int ends[2] = {makeRgb(200, 100, 50), makeRgb(50, 100, 201)};
  const int clicks[2][2] = {{3, 5}, {5, 3}};
  for (const auto &order : clicks) {
    Project::palette->data[3] = ends[0];
    Project::palette->data[5] = ends[1];
    clickSwatch(order[0]);
    E::hsv_ramp->do_callback();
    clickSwatch(order[1]);
    EXPECT_EQ(Project::palette->data[3], ends[0]) << order[0];
    EXPECT_EQ(Project::palette->data[5], ends[1]) << order[0];
    EXPECT_NE(Project::palette->data[4], Project::palette->data[3]);
  }
}

// The second click on an empty cell: no entry is rewritten, not even beyond
// the colour count, and the button is released.
TEST_F(EditorTest, RampEndingBeyondTheLastColourDoesNothing) {
  const std::vector<int> before = colours();
  clickSwatch(3);
  E::rgb_ramp->do_callback();
  clickSwatch(100);
  EXPECT_EQ(colours(), before);
  EXPECT_EQ(Project::palette->max, 72);
  EXPECT_EQ(E::rgb_ramp->value(), 0);
  EXPECT_EQ(Editor::ramp_state, 0);
  EXPECT_EQ(E::palette->var, 3);
  // Nothing changed, so there is nothing to undo.
  E::undo->do_callback();
  EXPECT_EQ(colours(), before);
}

// Insert with green at swatch 5: green is entry 5, the old entry 5 moves to
// 6, and green stays the paint colour. Undo takes it back once; a second
// Undo does nothing.
TEST_F(EditorTest, InsertAndUndoOnce) {
  const std::vector<int> before = colours();
  clickSwatch(5);
  const int green = makeRgb(0, 255, 0);
  Gui::updateColor(green);
  E::insert->do_callback();
  const Palette *pal = Project::palette;
  EXPECT_EQ(pal->max, 73);
  EXPECT_EQ(pal->data[5], green);
  EXPECT_EQ(pal->data[6], before[5]);
  EXPECT_EQ(pal->data[72], before[71]);
  EXPECT_EQ(Project::brush->color, green);
  EXPECT_EQ(E::palette->var, 5);

  E::undo->do_callback();
  EXPECT_EQ(pal->max, 72);
  EXPECT_EQ(colours(), before);
  // A second Undo does not bring the insertion back.
  E::undo->do_callback();
  EXPECT_EQ(pal->max, 72);
  EXPECT_EQ(colours(), before);
}

// Delete at the last entry moves the selection to the new last entry, whose
// colour becomes the paint colour; the last colour of all cannot go.
TEST_F(EditorTest, DeleteAtTheEndMovesTheSelection) {
  clickSwatch(71);
  E::remove->do_callback();
  const Palette *pal = Project::palette;
  EXPECT_EQ(pal->max, 71);
  EXPECT_EQ(E::palette->var, 70);
  EXPECT_EQ(Project::brush->color, pal->data[70]);

  Project::palette->setBlackAndWhite();
  Dialog::editor();
  clickSwatch(1);
  E::remove->do_callback();
  E::remove->do_callback();
  EXPECT_EQ(pal->max, 1);
  EXPECT_EQ(pal->data[0], makeRgb(0, 0, 0));
  EXPECT_EQ(E::palette->var, 0);

  // A palette file without colours leaves none: Delete keeps the selection
  // on entry 0, where Insert then puts the paint colour.
  Project::palette->max = 0;
  Dialog::editor();
  E::remove->do_callback();
  EXPECT_EQ(E::palette->var, 0);
  Gui::updateColor(makeRgb(1, 2, 3));
  E::insert->do_callback();
  EXPECT_EQ(pal->max, 1);
  EXPECT_EQ(pal->data[0], makeRgb(1, 2, 3));
  // A click in an empty palette's grid selects entry 0 all the same.
  Project::palette->max = 0;
  Dialog::editor();
  clickSwatch(5);
  EXPECT_EQ(E::palette->var, 0);
  E::insert->do_callback();
  EXPECT_EQ(pal->max, 1);
}

// Replace stores the paint colour, opaque, at the selection; Done rebuilds
// the lookup table, which is left alone while the editor is open.
TEST_F(EditorTest, ReplaceAndDoneRebuildsTheLookupTable) {
  clickSwatch(60); // black
  Gui::updateColor(0x00123456);
  E::replace->do_callback();
  EXPECT_EQ(Project::palette->data[60], (int)0xff123456);
  EXPECT_NE(Project::palette->lookup(0x123456), 60);
  E::done->do_callback();
  EXPECT_FALSE(E::dialog->shown());
  EXPECT_EQ(Project::palette->lookup(0x123456), 60);
  Dialog::editor();
}

// Done and the palette menu's commands ended the program when the lookup
// table found no memory. Each now says so and leaves the palette as its
// table was built: Done gives up the editor's changes.
TEST_F(EditorTest, CommandsWithoutMemoryForTheTableKeepThePalette) {
  const std::vector<int> before = colours();
  struct Command {
    const char *what;
    void (*run)();
  } commands[] = {
      {"Done",
       [] {
         clickSwatch(0);
         E::remove->do_callback();
         ASSERT_EQ(Project::palette->max, 71);
         E::done->do_callback();
       }},
      {"Web Safe", [] { Gui::paletteWebSafe(); }},
      {"Sort", [] { Gui::paletteSort(); }},
  };
  for (const Command &c : commands) {
    SCOPED_TRACE(c.what);
    TestAllocation::refuseLarge(1, 256 << 10);
    c.run();
    TestAllocation::refuseLarge(0, 0);
    EXPECT_TRUE(toldOutOfMemory());
    EXPECT_FALSE(E::dialog->shown());
    const Palette *p = Project::palette;
    ASSERT_EQ(p->max, 72);
    EXPECT_EQ(colours(), before);
    for (int i = 0; i < p->max; i++)
      EXPECT_EQ(Project::palette->lookup(p->data[i]), i);
  }
}

// The picked colour is the paint colour: the field gives saturation and
// value, the strip the hue in steps of 6.
TEST_F(EditorTest, PickersSetThePaintColour) {
  E::hue->var = 170; // hue 1020
  E::sat_val->var = 255 * 256 + 255;
  E::sat_val->do_callback();
  EXPECT_EQ(Project::brush->color, Gui::hsvPixel(1020, 255, 255));
  EXPECT_EQ(E::color->bitmap->getpixel(10, 10), Project::brush->color);
  EXPECT_EQ(Gui::Items::swatch->bitmap->getpixel(2, 2) & 0xffffff,
            Project::brush->color & 0xffffff);

  // On the black row the colour has no hue, yet the field is drawn for the
  // hue picked on the strip.
  E::sat_val->var = 0;
  E::sat_val->do_callback();
  E::hue->var = 40; // hue 240
  E::hue->do_callback();
  EXPECT_EQ(Project::brush->color, makeRgb(0, 0, 0));
  EXPECT_EQ(E::sat_val->bitmap->getpixel(200, 255),
            Gui::hsvPixel(240, 200, 255));
}

// The marker is a 9 x 9 XOR outline kept 4 pixels inside the field, and
// moving it restores the field where it was.
TEST_F(EditorTest, MarkerStaysInsideTheField) {
  Bitmap *field = E::sat_val->bitmap;
  E::hue->var = 0;
  E::hue->do_callback();
  const int h = 0, v = 255, s = 0;
  E::sat_val->var = v * 256 + s; // bottom-left corner
  E::sat_val->do_callback();
  EXPECT_EQ(Editor::oldsvx, 4);
  EXPECT_EQ(Editor::oldsvy, 251);
  EXPECT_NE(field->getpixel(0, 247), Gui::hsvPixel(h, 0, 247));
  EXPECT_NE(field->getpixel(8, 255), Gui::hsvPixel(h, 8, 255));
  EXPECT_EQ(field->getpixel(4, 251), Gui::hsvPixel(h, 4, 251));

  const struct {
    int s, v, cx, cy;
  } cases[] = {{2, 1, 4, 4},
               {255, 0, 251, 4},
               {253, 254, 251, 251},
               {100, 120, 100, 120}};
  for (const auto &c : cases) {
    E::sat_val->var = c.v * 256 + c.s;
    E::sat_val->do_callback();
    EXPECT_EQ(Editor::oldsvx, c.cx) << c.s << "," << c.v;
    EXPECT_EQ(Editor::oldsvy, c.cy) << c.s << "," << c.v;
  }
  // Only the last marker is left in the field.
  int marked = 0;
  for (int y = 0; y < 256; y++)
    for (int x = 0; x < 256; x++)
      marked += field->getpixel(x, y) != Gui::hsvPixel(h, x, y);
  EXPECT_EQ(marked, 32);
  EXPECT_NE(field->getpixel(96, 116), Gui::hsvPixel(h, 96, 116));
}

// An editing button pressed while a ramp waits for its other end edits
// the selected entry; it does not end the ramp there.
TEST_F(EditorTest, EditingWhileARampIsPendingDoesNotRamp) {
  std::vector<int> expected = colours();
  clickSwatch(2);
  E::rgb_ramp->do_callback();
  E::sat_val->var = 255 * 256 + 255;
  E::sat_val->do_callback();
  const int paint = Project::brush->color;
  E::replace->do_callback();
  expected[2] = paint;
  EXPECT_EQ(colours(), expected);
  EXPECT_EQ(Editor::ramp_state, 1);
  EXPECT_EQ(E::rgb_ramp->value(), 1);
  // The ramp still runs from the selected entry when its end is clicked.
  clickSwatch(4);
  EXPECT_EQ(colours()[3], makeRgb((getr(paint) + getr(expected[4])) / 2,
                                  (getg(paint) + getg(expected[4])) / 2,
                                  (getb(paint) + getb(expected[4])) / 2));
}
