/*
 * Checks the effects' dialogs without opening them: the tests read and set the fields directly and
 * run the OK and Cancel callbacks. Every test starts from the same generated picture. For an OK,
 * the expected pixels come from calling the effect's own function on a rebuilt copy of that
 * picture with the values the fields should yield. The dialogs live as long as the program, which
 * is started once for the suite, so a test that changes a field has to put the default back for
 * the tests after it.
 */
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/x.H>

#include <memory>
#include <vector>

#include "Program.h"
#include "app/Project.h"
#include "fx/Artistic.h"
#include "fx/AutoCorrect.h"
#include "fx/ConvolutionMatrix.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/GaussianBlur.h"
#include "fx/RemoveDust.h"
#include "fx/Restore.h"
#include "fx/RotateHue.h"
#include "fx/Sharpen.h"
#include "fx/StainedGlass.h"
#include "fx/UnsharpMask.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Math.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"

// The effects' dialogs as FX::init builds them, and what their OK and
// Cancel do with the values in the fields.
namespace {
class FxDialog : public testing::Test {
protected:
  static void SetUpTestSuite() { startProgram(); }
  // Also called in the middle of tests and by after(), so it must build exactly the same pixels
  // each time; the comparisons depend on that.
  void SetUp() override {
    Project::init();
    Undo::init();
    Bitmap *b = new Bitmap(23, 17, Project::overscroll);
    // Every fifth diagonal is white and the rest is a gradient: (0, 0) and (5, 0) are white, (1,
    // 0) is (11, 0, 246). The factors keep each channel within 0 to 255 for this size: x = 22
    // gives red 242 and blue 57, y = 16 gives green 240. A larger picture would need smaller ones.
    for (int y = 0; y < 17; y++)
      for (int x = 0; x < 23; x++)
        b->row[b->clip_top + y][b->clip_left + x] =
            (x + y) % 5 ? makeRgba(x * 11, y * 15, 255 - x * 9, 255)
                        : makeRgba(255, 255, 255, 255);
    Project::replaceImage(b);
  }
  void TearDown() override { Undo::init(); }

  // Copies the whole buffer, the margin around the clip rectangle included, so a difference there
  // counts too. The copy stays valid when the project's picture is replaced.
  static std::vector<int> pixels() {
    Bitmap *b = Project::bmp;
    return std::vector<int>(b->data, b->data + (size_t)b->w * b->h);
  }
  // The project picture after running an effect on a fresh copy of it.
  template <class F> std::vector<int> after(F run) {
    // Replaces the project's picture and leaves the effect's result in it. Copy an earlier result
    // with pixels() before calling this, and fetch Project::bmp again afterwards.
    SetUp();
    FX::target();
    run();
    return pixels();
  }
};
} // namespace

TEST_F(FxDialog, TitlesDefaultsAndRanges) {
  EXPECT_STREQ(RotateHue::Items::dialog->label(), "Rotate Hue");
  // Field values are text, so they are compared as strings; the limits are numbers.
  EXPECT_STREQ(RotateHue::Items::angle->value(), "60");
  // A turn of 360 degrees equals none, so the range stops one short of it both ways.
  EXPECT_EQ(RotateHue::Items::angle->min, -359);
  EXPECT_EQ(RotateHue::Items::angle->max, 359);
  EXPECT_EQ(RotateHue::Items::preserve_lum->value(), 0);
  EXPECT_STREQ(GaussianBlur::Items::dialog->label(), "Gaussian Blur");
  EXPECT_STREQ(GaussianBlur::Items::radius->value(), "1");
  EXPECT_STREQ(GaussianBlur::Items::blend->value(), "0");
  EXPECT_EQ(GaussianBlur::Items::blend->max, 100);
  EXPECT_STREQ(Sharpen::Items::amount->value(), "10");
  EXPECT_STREQ(UnsharpMask::Items::amount->value(), "1.5");
  EXPECT_DOUBLE_EQ(UnsharpMask::Items::amount->min, 0.1);
  EXPECT_EQ(UnsharpMask::Items::threshold->max, 255);
  EXPECT_EQ(UnsharpMask::Items::threshold->w(), 72);
  EXPECT_STREQ(ConvolutionMatrix::Items::amount->value(), "100");
  Fl_Choice *mode = ConvolutionMatrix::Items::mode;
  // Stops the test here if the menu is shorter, before text(5) reads past its end.
  ASSERT_EQ(mode->size(), 7); // six presets and the terminator
  EXPECT_STREQ(mode->text(0), "Box Blur");
  EXPECT_STREQ(mode->text(5), "Emboss (Inverse)");
  EXPECT_EQ(mode->value(), 0);

  EXPECT_STREQ(AutoCorrect::Items::dialog->label(), "Auto-Correct");
  EXPECT_EQ(AutoCorrect::Items::normalize->value(), 1);
  EXPECT_EQ(AutoCorrect::Items::invert->value(), 0);
  EXPECT_EQ(AutoCorrect::Items::preserve_lum->value(), 0);
  EXPECT_STREQ(Restore::Items::dialog->label(), "Restore");
  EXPECT_STREQ(Restore::Items::contrast->value(), "100");
  EXPECT_EQ(Restore::Items::contrast->min, 1);
  EXPECT_EQ(Restore::Items::contrast->max, 150);
  EXPECT_STREQ(RemoveDust::Items::dialog->label(), "Remove Dust");
  EXPECT_STREQ(RemoveDust::Items::box->label(),
               "Removes dust from scanned images.");
  EXPECT_STREQ(RemoveDust::Items::amount->value(), "4");
  EXPECT_EQ(RemoveDust::Items::amount->max, 10);
  EXPECT_EQ(RemoveDust::Items::invert->value(), 0);
  EXPECT_STREQ(StainedGlass::Items::dialog->label(), "Stained Glass");
  EXPECT_STREQ(StainedGlass::Items::detail->value(), "5000");
  EXPECT_EQ(StainedGlass::Items::detail->max, 50000);
  EXPECT_STREQ(StainedGlass::Items::edge->value(), "16");
  EXPECT_EQ(StainedGlass::Items::edge->max, 50);
  for (CheckBox *c :
       {StainedGlass::Items::uniform, StainedGlass::Items::sat_alpha,
        StainedGlass::Items::draw_edges})
    EXPECT_EQ(c->value(), 0) << c->label();
  EXPECT_STREQ(Artistic::Items::dialog->label(), "Artistic");
  EXPECT_STREQ(Artistic::Items::amount->value(), "3");
  EXPECT_EQ(Artistic::Items::amount->min, 1);
  EXPECT_EQ(Artistic::Items::amount->max, 10);
  const struct {
    DialogWindow *dialog;
    int w;
  } widths[] = {{RotateHue::Items::dialog, 256},
                {GaussianBlur::Items::dialog, 256},
                {Sharpen::Items::dialog, 256},
                {UnsharpMask::Items::dialog, 256},
                {ConvolutionMatrix::Items::dialog, 256},
                {AutoCorrect::Items::dialog, 384},
                {Restore::Items::dialog, 384},
                {RemoveDust::Items::dialog, 384},
                {StainedGlass::Items::dialog, 256},
                {Artistic::Items::dialog, 256}};
  for (const auto &d : widths) {
    EXPECT_EQ(d.dialog->w(), d.w) << d.dialog->label();
    // While a modal window is shown, the toolkit keeps mouse and key input from the program's
    // other windows.
    EXPECT_TRUE(d.dialog->modal()) << d.dialog->label();
  }
}

// OK reads the fields: -90 degrees is 270; "Blend:" 100 is 254, so 1/255 of
// the blurred colour still shows; the preset and "Luminance Only".
TEST_F(FxDialog, OkRunsTheEffectWithTheFields) {
  RotateHue::Items::angle->value("-90");
  RotateHue::Items::preserve_lum->value(1);
  RotateHue::Items::ok->do_callback();
  // Taken now because after() below overwrites the picture.
  const std::vector<int> rotated = pixels();
  EXPECT_EQ(rotated, after([] { RotateHue::apply(270, true); }));
  // Shows that the check box matters for this picture; otherwise the comparison above would pass
  // even if OK ignored it.
  EXPECT_NE(rotated, after([] { RotateHue::apply(270, false); }));
  // The checks here are EXPECTs, which do not end the test, so the defaults are put back even
  // after a mismatch.
  RotateHue::Items::angle->value("60");
  RotateHue::Items::preserve_lum->value(0);

  // The picture still holds the result of the last direct run, so the next effect needs a fresh
  // one.
  SetUp();
  const std::vector<int> before = pixels();
  GaussianBlur::Items::radius->value("2");
  GaussianBlur::Items::blend->value("100");
  GaussianBlur::Items::ok->do_callback();
  const std::vector<int> blended = pixels();
  EXPECT_EQ(blended, after([] { GaussianBlur::apply(2, 254); }));
  // Fails if 100 came to mean the original alone, with nothing of the blur.
  EXPECT_NE(blended, before);
  // The white pixels among darker ones lose exactly one unit of red.
  Bitmap *b = Project::bmp;
  // The index is that of picture pixel (0, 0), which is white. With weights 254 and 1, a blurred
  // red of 100, for example, gives (254 * 255 + 100) / 255 = 254.4, cut to 254.
  EXPECT_EQ(getr(blended[(size_t)b->clip_top * b->w + b->clip_left]), 254);
  GaussianBlur::Items::radius->value("1");
  GaussianBlur::Items::blend->value("0");

  SetUp();
  // Presets are numbered from 0, so this is the fifth; the direct call takes the same number as
  // its second argument, after the amount.
  ConvolutionMatrix::Items::mode->value(4);
  ConvolutionMatrix::Items::amount->value("40");
  ConvolutionMatrix::Items::lum_only->value(1);
  ConvolutionMatrix::Items::ok->do_callback();
  EXPECT_EQ(pixels(), after([] { ConvolutionMatrix::apply(40, 4, true); }));
  ConvolutionMatrix::Items::mode->value(0);
  ConvolutionMatrix::Items::amount->value("100");
  ConvolutionMatrix::Items::lum_only->value(0);

  SetUp();
  UnsharpMask::Items::amount->value("3.25");
  UnsharpMask::Items::threshold->value("2");
  UnsharpMask::Items::ok->do_callback();
  EXPECT_EQ(pixels(), after([] { UnsharpMask::apply(1, 3.25, 2); }));
  UnsharpMask::Items::amount->value("1.5");
  UnsharpMask::Items::threshold->value("0");

  SetUp();
  // Each box is set to the opposite of its default.
  AutoCorrect::Items::normalize->value(0);
  AutoCorrect::Items::invert->value(1);
  AutoCorrect::Items::preserve_lum->value(1);
  AutoCorrect::Items::ok->do_callback();
  EXPECT_EQ(pixels(), after([] { AutoCorrect::correct(false, true, true); }));
  AutoCorrect::Items::normalize->value(1);
  AutoCorrect::Items::invert->value(0);
  AutoCorrect::Items::preserve_lum->value(0);

  SetUp();
  const std::vector<int> faded = pixels();
  Restore::Items::contrast->value("40");
  Restore::Items::ok->do_callback();
  const std::vector<int> restored = pixels();
  // Without this, an effect that did nothing in both runs would pass the next check.
  EXPECT_NE(restored, faded);
  EXPECT_EQ(restored, after([] { Restore::apply(40); }));
  Restore::Items::contrast->value("100");

  // The same random numbers for the dialog's run and the direct one.
  SetUp();
  // Saved after SetUp() and right before OK, so that the direct run can start from the same point
  // in the sequence.
  const int state = Math::state();
  StainedGlass::Items::detail->value("30");
  StainedGlass::Items::edge->value("4");
  StainedGlass::Items::sat_alpha->value(1);
  StainedGlass::Items::ok->do_callback();
  const std::vector<int> glass = pixels();
  // after() calls SetUp() between this and the effect, so the two runs match only as long as
  // SetUp() draws no random numbers.
  Math::restore(state);
  EXPECT_EQ(glass,
            after([] { StainedGlass::apply(30, 4, false, true, false); }));
  StainedGlass::Items::detail->value("5000");
  StainedGlass::Items::edge->value("16");
  StainedGlass::Items::sat_alpha->value(0);
}

// Cancel changes nothing and stores no undo step: an undo afterwards finds
// only the snapshot taken before the change made by hand.
TEST_F(FxDialog, CancelPushesNothing) {
  Bitmap *b = Project::bmp;
  const std::vector<int> original = pixels();
  Undo::push();
  // Makes the picture differ from the snapshot, so that the undo at the end can tell the two
  // apart.
  b->row[b->clip_top][b->clip_left] = makeRgba(1, 2, 3, 4);
  const std::vector<int> edited = pixels();
  for (Fl_Button *cancel :
       {RotateHue::Items::cancel, GaussianBlur::Items::cancel,
        Sharpen::Items::cancel, UnsharpMask::Items::cancel,
        ConvolutionMatrix::Items::cancel, AutoCorrect::Items::cancel,
        Restore::Items::cancel, RemoveDust::Items::cancel,
        StainedGlass::Items::cancel, Artistic::Items::cancel}) {
    cancel->do_callback();
    EXPECT_EQ(pixels(), edited);
  }
  // Had a Cancel stored a step, that newer snapshot would hold the edited picture, and this single
  // undo would bring it back instead of the original.
  Undo::pop();
  EXPECT_EQ(pixels(), original);
}
