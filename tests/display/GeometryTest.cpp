#include <gtest/gtest.h>

#include <string>

#include "Allocation.h"
#include "Program.h"
#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "transform/Transforms.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputFloat.h"
#include "ui/kit/InputInt.h"
#include "ui/kit/StaticText.h"
#include "ui/kit/Widget.h"

using namespace Gui::Items;

// The crop and offset tools driven through their slots as the canvas calls
// them, on the real main window (not shown), and the transform dialogs'
// fields. Positions are picture coordinates.
namespace {
const int o = 64;

class Geometry : public testing::Test {
protected:
  static void SetUpTestSuite() { startProgram(); }
  void SetUp() override {
    Project::init();
    Undo::init();
    // A picture whose every pixel tells where it came from.
    Bitmap *b = Project::bmp;
    for (int y = 0; y < 480; y++)
      for (int x = 0; x < 640; x++)
        b->row[y + o][x + o] = pattern(x, y);
    view->zoomOne();
  }
  void TearDown() override {
    Project::tool->reset();
    Project::setTool(Project::PAINT);
  }

public:
  static int pattern(int x, int y) { return makeRgb(x & 255, y & 255, x >> 8); }

  void use(int tool) {
    Project::setTool(tool);
    Project::tool->reset();
  }
  void pointer(int x, int y) {
    view->last_image_x = view->image_x;
    view->last_image_y = view->image_y;
    view->image_x = x + o;
    view->image_y = y + o;
  }
  void press(int x, int y) {
    pointer(x, y);
    Project::tool->push(view);
  }
  void dragTo(int x, int y) {
    pointer(x, y);
    Project::tool->drag(view);
  }
  void release() { Project::tool->release(view); }
  void box(int x1, int y1, int x2, int y2) {
    press(x1, y1);
    dragTo(x2, y2);
    release();
  }

  static std::string cropValues() {
    return std::string(crop_x->label()) + crop_y->label() + crop_w->label() +
           crop_h->label();
  }
  static std::string offsetValues() {
    return std::string(offset_x->label()) + offset_y->label();
  }
  static int at(int x, int y) { return Project::bmp->row[y + o][x + o]; }
};
} // namespace

// A click without a drag makes a one-pixel box; Crop makes it the picture.
TEST_F(Geometry, CropClickMakesAOnePixelPicture) {
  use(Project::CROP);
  press(10, 20);
  release();
  EXPECT_EQ(cropValues(), "(10)(20)(1)(1)");
  EXPECT_TRUE(Project::tool->isActive());
  Gui::checkCropDo();
  EXPECT_EQ(Project::bmp->clip_w, 1);
  EXPECT_EQ(Project::bmp->clip_h, 1);
  EXPECT_EQ(at(0, 0), pattern(10, 20));
  EXPECT_FALSE(Project::tool->isActive());
  EXPECT_EQ(cropValues(), "(0)(0)(0)(0)");
}

// Without a box the read-outs stand: a middle-button pan, a right click or a
// Shift drag that sets the clone source ends in a release (and drags) the
// canvas passes on, which showed the numbers of the box just cropped, cut
// to the new picture, as if a box were there.
TEST_F(Geometry, CropReadOutsStandWithoutABox) {
  use(Project::CROP);
  box(40, 40, 99, 79);
  Gui::checkCropDo();
  ASSERT_EQ(Project::bmp->clip_w, 60);
  dragTo(10, 10);
  release();
  EXPECT_EQ(cropValues(), "(0)(0)(0)(0)");
  EXPECT_FALSE(Project::tool->isActive());
  // The next box starts where it is pressed, as ever.
  box(5, 6, 7, 9);
  EXPECT_EQ(cropValues(), "(5)(6)(3)(4)");
}

// How the box ends up at the release, by what the presses and drags did.
TEST_F(Geometry, CropBoxOrdersAndClampsAtTheRelease) {
  const struct {
    const char *name;
    void (*gesture)(Geometry *);
    const char *values;
  } cases[] = {
      {"past the edges", [](Geometry *t) { t->box(-30, -20, 700, 500); },
       "(0)(0)(640)(480)"},
      {"left edge pulled across the right",
       [](Geometry *t) {
         t->box(100, 100, 200, 150);
         t->press(90, 120);
         t->dragTo(300, 120);
         t->release();
       },
       "(200)(100)(111)(51)"},
      {"a move that would take a corner out does not happen at all",
       [](Geometry *t) {
         t->box(10, 10, 50, 40);
         t->press(20, 20);
         t->dragTo(15, 25);
         t->dragTo(5, 30);
         t->release();
       },
       "(5)(15)(41)(31)"},
      {"a press outside the top-left corner pulls the left edge",
       [](Geometry *t) {
         t->box(100, 100, 200, 150);
         t->press(90, 90);
         t->dragTo(80, 80);
         t->release();
       },
       "(90)(100)(111)(51)"},
      {"pulling the bottom edge",
       [](Geometry *t) {
         t->box(100, 100, 200, 150);
         t->press(150, 160);
         t->dragTo(150, 170);
         t->release();
       },
       "(100)(100)(101)(61)"},
  };
  for (const auto &c : cases) {
    use(Project::CROP);
    c.gesture(this);
    EXPECT_EQ(cropValues(), c.values) << c.name;
  }
}

// While the first box is drawn the read-outs are not clamped.
TEST_F(Geometry, CropReadOutsFollowTheFirstDragUnclamped) {
  use(Project::CROP);
  press(20, 30);
  dragTo(-10, -5);
  EXPECT_EQ(cropValues(), "(20)(30)(31)(36)");
  release();
  EXPECT_EQ(cropValues(), "(0)(0)(21)(31)");
}

// A box drawn in the border beside the picture collapses onto its nearest
// column or row: the crop is one pixel wide (or high), for the part of the
// picture the box spans. To the right and below, the box's first corner
// stays in the border at the release, and the crop still takes the picture's
// last column or row. So does a box left beside the picture when the canvas
// is resized under it (to 100 x 100 here): not black from past the storage,
// nor the border's colour.
TEST_F(Geometry, CropBesideThePictureTakesTheNearestColumn) {
  const struct {
    int x1, y1, x2, y2; // the box, on the 640 x 480 picture
    bool shrink;        // resized to 100 x 100 before the crop
    int x, y, w, h;     // what the crop takes
  } cases[] = {{-40, 100, -10, 200, false, 0, 100, 1, 101},
               {650, 100, 690, 200, false, 639, 100, 1, 101},
               {300, 490, 349, 530, false, 300, 479, 50, 1},
               {500, 100, 600, 200, true, 99, 99, 1, 1},
               {50, 150, 80, 300, true, 50, 99, 31, 1},
               {150, 20, 170, 40, true, 99, 20, 1, 21}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1);
    use(Project::CROP);
    box(c.x1, c.y1, c.x2, c.y2);
    if (c.shrink)
      Resize::apply(100, 100);
    Gui::checkCropDo();
    ASSERT_EQ(Project::bmp->clip_w, c.w);
    ASSERT_EQ(Project::bmp->clip_h, c.h);
    for (int y = 0; y < c.h; y++)
      for (int x = 0; x < c.w; x++)
        ASSERT_EQ(at(x, y), pattern(c.x + x, c.y + y)) << x << ", " << y;
    Undo::pop();
    if (c.shrink)
      Undo::pop();
  }
}

// Cropping the whole picture keeps it but returns the view to zoom 1 at the
// top-left corner; undo brings back the size before a crop.
TEST_F(Geometry, CropResetsTheViewAndUndoRestoresTheSize) {
  use(Project::CROP);
  view->zoom = 2;
  view->ox = view->oy = 30;
  box(-5, -5, 700, 500);
  Gui::checkCropDo();
  ASSERT_EQ(Project::bmp->clip_w, 640);
  ASSERT_EQ(Project::bmp->clip_h, 480);
  EXPECT_EQ(at(639, 479), pattern(639, 479));
  EXPECT_EQ(view->zoom, 1);
  EXPECT_EQ(view->ox, 0);
  EXPECT_EQ(view->oy, 0);

  use(Project::CROP);
  box(300, 200, 309, 204);
  Gui::checkCropDo();
  ASSERT_EQ(Project::bmp->clip_w, 10);
  EXPECT_EQ(at(0, 0), pattern(300, 200));
  Undo::pop();
  EXPECT_EQ(Project::bmp->clip_w, 640);
  EXPECT_EQ(Project::bmp->clip_h, 480);
  EXPECT_EQ(at(639, 479), pattern(639, 479));
  // Without a box the button does nothing and stores nothing.
  use(Project::CROP);
  Bitmap *before = Project::bmp;
  Gui::checkCropDo();
  EXPECT_EQ(Project::bmp, before);
}

// The shift depends only on the distance from the press: a whole width
// leaves the picture as it was, one to the left brings the first column to
// the right edge. The release sets the read-outs to 0 and keeps the shift.
TEST_F(Geometry, OffsetWrapsAroundTheEdges) {
  use(Project::OFFSET);
  press(100, 100);
  dragTo(740, 100);
  EXPECT_EQ(offsetValues(), "(640)(0)");
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7)
      ASSERT_EQ(at(x, y), pattern(x, y));
  dragTo(99, 103);
  EXPECT_EQ(offsetValues(), "(-1)(3)");
  release();
  EXPECT_EQ(offsetValues(), "(0)(0)");
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++)
      ASSERT_EQ(at(x, y), pattern((x + 1) % 640, (y + 477) % 480))
          << x << ", " << y;
  // A drag that no press of the tool began shifts nothing; one press is one
  // undo step.
  dragTo(200, 200);
  EXPECT_EQ(at(0, 3), pattern(1, 0));
  Undo::pop();
  EXPECT_EQ(at(0, 0), pattern(0, 0));
}

// The offset tool's copy of the picture stays between its presses but goes
// once the tool is left or reset or the picture replaced: it held a whole
// picture's memory until the tool's next press, if ever there was one.
TEST_F(Geometry, OffsetCopyGoesWithTheTool) {
  // A size no other buffer of the shift shares.
  const int w = 300, h = 201;
  const struct {
    const char *what;
    void (*leave)();
  } ways[] = {
      {"another tool",
       [] {
         tool->var = Project::PAINT;
         tool->do_callback();
       }},
      {"reset", [] { Project::tool->reset(); }},
      {"undo", [] { Undo::pop(); }},
      {"new picture", [] { ASSERT_TRUE(Project::newImage(w, h)); }},
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.what);
    ASSERT_TRUE(Project::newImage(w, h));
    tool->var = Project::OFFSET;
    tool->do_callback();
    TestAllocation::track((size_t)w * h * sizeof(int));
    box(10, 10, 20, 15);
    box(20, 15, 25, 15);
    EXPECT_EQ(TestAllocation::held(), 1);
    way.leave();
    EXPECT_EQ(TestAllocation::held(), 0);
    TestAllocation::track(0);
  }
}

// Keep Aspect on a 640 x 480 picture links the sides both ways; a side
// that would fall outside 1..10000 is held at the field's limit.
TEST_F(Geometry, KeepAspectLinksTheSides) {
  const struct {
    int w, h;
    const char *field, *typed, *other;
  } cases[] = {{640, 480, "width", "320", "240"},
               {640, 480, "height", "120", "160"},
               {4000, 10, "width", "10", "1"},
               {10, 4000, "width", "9000", "10000"}};
  for (Transform::SizeDialog *d : {&Resize::Items::size, &Scale::Items::size})
    for (const auto &c : cases) {
      Project::newImage(c.w, c.h);
      d->keep_aspect->value(1);
      const bool width = std::string(c.field) == "width";
      (width ? d->width : d->height)->value(c.typed);
      if (width)
        d->widthChanged();
      else
        d->heightChanged();
      EXPECT_STREQ((width ? d->height : d->width)->value(), c.other)
          << c.w << " x " << c.h << ", " << c.field << " " << c.typed;
    }
  // Without Keep Aspect the other side stays; opening refills both.
  Resize::Items::size.keep_aspect->value(0);
  Resize::Items::size.height->value("77");
  Resize::Items::size.width->value("5");
  Resize::checkWidth();
  EXPECT_STREQ(Resize::Items::size.height->value(), "77");
  Project::newImage(123, 45);
  Resize::begin();
  EXPECT_STREQ(Resize::Items::size.width->value(), "123");
  EXPECT_STREQ(Resize::Items::size.height->value(), "45");
  Resize::quit();
}

// A picture wider than the fields accept opens with its own width, which
// the untouched field keeps: Resize and Scale change only the side typed,
// and Keep Aspect takes the picture's proportion from that width.
TEST_F(Geometry, SizeFieldsKeepASidePastTheirRange) {
  const struct {
    Transform::SizeDialog *d;
    void (*begin)();
    void (*close)(Fl_Widget *, void *);
  } dialogs[] = {{&Resize::Items::size, Resize::begin, Resize::close},
                 {&Scale::Items::size, Scale::begin, Scale::close}};
  for (const auto &c : dialogs) {
    Project::newImage(12000, 30);
    c.d->keep_aspect->value(0);
    c.begin();
    EXPECT_STREQ(c.d->width->value(), "12000");
    c.d->height->value("20");
    c.d->keep_aspect->value(1);
    c.d->widthChanged();
    EXPECT_STREQ(c.d->height->value(), "30");
    c.d->keep_aspect->value(0);
    c.d->height->value("20");
    c.close(nullptr, nullptr);
    EXPECT_EQ(Project::bmp->clip_w, 12000);
    EXPECT_EQ(Project::bmp->clip_h, 20);
  }
}

// Rotate opens with angle 0 and keeps its zoom; a zoom typed out of range
// is read within it (0 would divide by zero).
TEST_F(Geometry, RotateDialogResetsTheAngleAndReadsWithinRange) {
  using namespace Rotate::Items;
  angle->value("45");
  scale->value("2.50");
  Rotate::begin();
  EXPECT_STREQ(angle->value(), "0");
  EXPECT_STREQ(scale->value(), "2.50");
  scale->value("0");
  angle->value("90");
  Rotate::close();
  EXPECT_FALSE(dialog->shown());
  // A quarter turn of 640 x 480 at 0.1: 48 x 64 and a small margin.
  EXPECT_GE(Project::bmp->clip_w, 48);
  EXPECT_LE(Project::bmp->clip_w, 50);
  EXPECT_GE(Project::bmp->clip_h, 64);
  EXPECT_LE(Project::bmp->clip_h, 66);
  scale->value("1.0");
}
