#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../unit/TransformReference.h"
#include "App.h"
#include "Layout.h"
#include "Picture.h"
#include "Ui.h"
#include "Windows.h"
#include "raster/Bitmap.h"

// Cropping, offsetting and rotating with the mouse and the dialogs in the
// real window, checked on the pixels shown at 1:1 from the origin, where
// picture pixel (x, y) is at view position (64 + x, 64 + y).
namespace {
const unsigned red = rgb(255, 0, 0);

class Transforms : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(app.window());
    typeText(app, hex_x + 32, hex_y + 12, "ff0000");
    app.moveTo(pic_x + 300, pic_y + 300);
    app.key("Escape");
    app.settle();
  }

  void tool(int i) {
    int x, y;
    toolCell(i, &x, &y);
    app.click(x, y);
  }
  // A red filled rectangle, corners included.
  void paintRect(int x1, int y1, int x2, int y2) {
    tool(0);
    app.click(56 + 1 * 24 + 12, 220 + 1 * 24 + 12); // filled rectangle
    app.drag(pic_x + x1, pic_y + y1, pic_x + x2, pic_y + y2);
    leave();
  }
  // Moves the pointer off the canvas so that nothing of it is in the shot.
  Shot leave() {
    app.moveTo(pic_x + 300, pic_y + 300);
    app.key("Escape");
    return app.settle();
  }
  // A dialog's window offset, once it is shown.
  bool dialog(const char *title, int *dx, int *dy) {
    const Window w = windows.waitFor(title);
    if (!w)
      return false;
    windows.offset(w, app.window(), dx, dy);
    return true;
  }
  // The picture's size from where its frame begins, looking right and down
  // from its top-left corner.
  static void shownSize(const Shot &s, int *w, int *h) {
    *w = *h = 0;
    while (pic_x + *w < view_x + 528 && s.at(pic_x + *w, pic_y) != dark_panel)
      (*w)++;
    while (pic_y + *h < view_y + 472 && s.at(pic_x, pic_y + *h) != dark_panel)
      (*h)++;
  }
  // Image > Resize... with a new size.
  void resize(const char *w, const char *h) {
    menu(app, "i", {2});
    int dx, dy;
    ASSERT_TRUE(dialog("Resize Image", &dx, &dy));
    typeText(app, dx + 150, dy + 8 + 12, w);
    typeText(app, dx + 150, dy + 40 + 12, h);
    app.click(dx + 112 + 32, dy + 104 + 12);
    ASSERT_TRUE(windows.waitGone("Resize Image"));
    leave();
  }

  int rotateThroughDialog(const char *typed, float angle);

  App app;
  Windows windows;
};
} // namespace

// Actual Size and Fit In Window show the whole view again while a crop box
// is drawn, not only the box's rectangle: zoomed in and back to 1:1 the
// canvas is as it was, box and all.
TEST_F(Transforms, ZoomsShowTheWholeViewUnderACropBox) {
  paintRect(20, 30, 60, 50);
  tool(2);
  app.drag(pic_x + 100, pic_y + 100, pic_x + 160, pic_y + 140);
  const auto view = [](const Shot &s) {
    return region(s, view_x, view_y, 528, 472);
  };
  const std::vector<unsigned> boxed = view(app.settle());
  app.click(72 + 12, 32 + 12); // "Zoom In"
  app.waitUntil([&](const Shot &s) { return view(s) != boxed; }, "zoom 2");
  app.click(40 + 12, 32 + 12); // "Actual Size"
  app.waitUntil([&](const Shot &s) { return view(s) == boxed; },
                "the boxed picture at 1:1 again");
  // Fitted, the 640 x 480 picture and its border fill the width: at zoom
  // 528 / 768 the painted rectangle's first column lands at screen column
  // (64 + 20) * 0.6875, row (64 + 30) * 0.6875; the picture's last row at
  // (64 + 479) * 0.6875, with the frame and the border below it.
  app.click(8 + 12, 32 + 12); // "Fit In Window"
  app.waitUntil(
      [&](const Shot &s) {
        return s.at(view_x + 58, view_y + 66) == red &&
               s.at(view_x + 56, view_y + 66) != red &&
               s.at(view_x + 400, view_y + 372) == black &&
               s.at(view_x + 400, view_y + 400) == dark_border;
      },
      "the fitted picture");
}

// A box drawn with the crop tool and the Crop button leave the box's pixels
// as the new picture.
TEST_F(Transforms, CropBoxAndButton) {
  paintRect(20, 30, 60, 50);
  tool(2);
  app.drag(pic_x + 40, pic_y + 40, pic_x + 99, pic_y + 79);
  app.settle();
  app.click(64 + 36, 64 + 140 + 16); // "Crop"
  bool ok;
  Shot s = app.waitFor(
      [](const Shot &s) { return s.at(pic_x + 60, pic_y + 10) == dark_panel; },
      &ok);
  s = leave();
  s.save("crop");
  int w, h;
  shownSize(s, &w, &h);
  EXPECT_EQ(w, 60);
  EXPECT_EQ(h, 40);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      ASSERT_EQ(s.at(pic_x + x, pic_y + y), x <= 20 && y <= 10 ? red : black)
          << x << ", " << y;
}

// In fit mode the picture fits the view after a crop, and after undoing and
// redoing it too, as the zoom commands that could fit it are off there.
TEST_F(Transforms, UndoAndRedoOfACropFitTheViewInFitMode) {
  paintRect(20, 30, 60, 50);
  tool(2);
  app.click(8 + 12, 32 + 12); // "Fit In Window"
  const auto view = [](const Shot &s) {
    return region(s, view_x, view_y, 528, 472);
  };
  const std::vector<unsigned> whole = view(leave());
  app.drag(view_x + 60, view_y + 60, view_x + 100, view_y + 90);
  app.settle();
  app.click(64 + 36, 64 + 140 + 16); // "Crop"
  app.waitUntil([&](const Shot &s) { return view(s) != whole; }, "the crop");
  const std::vector<unsigned> cropped = view(leave());
  app.key("z", {"Control_L"});
  app.waitUntil([&](const Shot &s) { return view(s) == whole; },
                "the whole picture fitted again");
  app.key("z", {"Control_L", "Shift_L"});
  app.waitUntil([&](const Shot &s) { return view(s) == cropped; },
                "the crop fitted again");
}

// Dragging the offset tool shifts the picture with wrap-around: a block at
// the top-left corner, moved up and left, comes back at all four corners.
TEST_F(Transforms, OffsetDragWrapsAround) {
  resize("200", "150");
  paintRect(0, 0, 9, 9);
  tool(3);
  app.drag(pic_x + 100, pic_y + 100, pic_x + 95, pic_y + 97);
  const Shot s = leave();
  s.save("offset");
  int w, h;
  shownSize(s, &w, &h);
  ASSERT_EQ(w, 200);
  ASSERT_EQ(h, 150);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int ox = (x + 5) % 200, oy = (y + 3) % 150;
      ASSERT_EQ(s.at(pic_x + x, pic_y + y), ox <= 9 && oy <= 9 ? red : black)
          << x << ", " << y;
    }
}

// Image > Rotate... with the angle typed into its field, on a 200 x 100
// black picture with a red 20 x 10 block at its top-left corner: the canvas
// shows exactly the rule's rotation by `angle`, the margin transparent.
// Returns the red pixels shown.
int Transforms::rotateThroughDialog(const char *typed, float angle) {
  resize("200", "100");
  paintRect(0, 0, 19, 9);
  menu(app, "i", {4});
  int dx, dy;
  if (!dialog("Rotate Image", &dx, &dy)) {
    ADD_FAILURE() << "no Rotate dialog";
    return -1;
  }
  app.click(dx + 150, dy + 8 + 12);
  app.key("a", {"Control_L"});
  app.type(typed);
  app.key("Return");
  app.click(dx + 112 + 32, dy + 104 + 12);
  EXPECT_TRUE(windows.waitGone("Rotate Image"));
  bool ok;
  app.waitFor(
      [](const Shot &s) {
        int w, h;
        shownSize(s, &w, &h);
        return w != 200;
      },
      &ok);
  const Shot s = leave();
  s.save(std::string("rotate") + typed);

  std::unique_ptr<Bitmap> src(new Bitmap(200, 100, 64));
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 20; x++)
      src->row[64 + y][64 + x] = (int)0xff0000ff;
  std::unique_ptr<Bitmap> want(referenceRotate(*src, angle, 1, 64, false));
  int w, h;
  shownSize(s, &w, &h);
  EXPECT_EQ(w, want->clip_w);
  EXPECT_EQ(h, want->clip_h);
  int reds = 0;
  for (int y = 0; y < std::min(h, want->clip_h); y++)
    for (int x = 0; x < std::min(w, want->clip_w); x++) {
      const int p = want->row[64 + y][64 + x];
      const unsigned got = s.at(pic_x + x, pic_y + y);
      if (p == 0) {
        // The checkerboard's greys at full weight.
        if (got != rgb(95, 95, 95) && got != rgb(159, 159, 159)) {
          ADD_FAILURE() << "margin at " << x << ", " << y;
          return -1;
        }
        continue;
      }
      const unsigned shown = rgb(p & 255, (p >> 8) & 255, (p >> 16) & 255);
      if (got != shown) {
        ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << got
                      << " for " << shown;
        return -1;
      }
      reds += got == red;
    }
  return reds;
}

// By 90 degrees the picture turns clockwise onto a canvas with a
// transparent margin, exactly as the rule says.
TEST_F(Transforms, RotateThroughItsDialog) {
  EXPECT_EQ(rotateThroughDialog("90", 90), 200);
  // Clockwise: the red block now runs down the right side at the top.
  const Shot s = app.settle();
  int w, h;
  shownSize(s, &w, &h);
  EXPECT_EQ(s.at(pic_x + w - 5, pic_y + 5), red);
  EXPECT_EQ(s.at(pic_x + 5, pic_y + 5), black);
}

// The angle field takes every angle of its range as typed, three whole
// digits, sign and two decimals included.
TEST_F(Transforms, RotateTakesAnAngleWithDecimals) {
  EXPECT_GT(rotateThroughDialog("-100.25", -100.25f), 150);
}
