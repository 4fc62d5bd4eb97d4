#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App.h"
#include "Layout.h"
#include "Ui.h"
#include "Windows.h"
#include "app/Project.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/GaussianBlur.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// Effects from the real menu on a loaded picture, checked against the same
// effect run here on the same pixels.
namespace {
const int pic_w = 40, pic_h = 30;
const int pic_x = view_x + 64, pic_y = view_y + 64;
// The F&X menu's items, counted from the top.
const int desaturate_item = 11, gaussian_blur_item = 14;

int patternAt(int x, int y) {
  return makeRgb(x * 6, (y * 37 + x * 3) % 256, (x ^ y) * 7 % 256);
}

class TonalAndFilters : public testing::Test {
protected:
  void SetUp() override {
    Shot input;
    input.w = pic_w;
    input.h = pic_h;
    for (int y = 0; y < pic_h; y++)
      for (int x = 0; x < pic_w; x++) {
        const int c = patternAt(x, y);
        input.px.push_back(rgb(getr(c), getg(c), getb(c)));
      }
    input.save("fx-input");
    path = std::string(PELMORA_ARTIFACTS) + "/fx-input.png";
  }

  // The picture after running an effect on it in this process.
  static std::vector<int> expected(void (*run)()) {
    Project::init();
    Undo::init();
    Bitmap *b = new Bitmap(pic_w, pic_h, Project::overscroll);
    for (int y = 0; y < pic_h; y++)
      for (int x = 0; x < pic_w; x++)
        b->row[b->clip_top + y][b->clip_left + x] = patternAt(x, y);
    Project::replaceImage(b);
    FX::target();
    run();
    std::vector<int> px;
    for (int y = 0; y < pic_h; y++)
      for (int x = 0; x < pic_w; x++)
        px.push_back(Project::bmp->row[Project::bmp->clip_top + y]
                                      [Project::bmp->clip_left + x]);
    return px;
  }

  // The canvas shows the opaque picture 1:1 at (pic_x, pic_y).
  static bool shows(const Shot &s, const std::vector<int> &px) {
    for (int y = 0; y < pic_h; y++)
      for (int x = 0; x < pic_w; x++) {
        const int c = px[y * pic_w + x];
        if (s.at(pic_x + x, pic_y + y) != rgb(getr(c), getg(c), getb(c)))
          return false;
      }
    return true;
  }

  std::string path;
};
} // namespace

TEST_F(TonalAndFilters, ImmediateAndDialogEffectsFromTheMenu) {
  App app({path});
  ASSERT_TRUE(app.window());
  Windows windows;
  std::vector<int> original;
  for (int y = 0; y < pic_h; y++)
    for (int x = 0; x < pic_w; x++)
      original.push_back(patternAt(x, y));
  bool ok;
  app.waitFor([&](const Shot &s) { return shows(s, original); }, &ok);
  ASSERT_TRUE(ok) << "the picture did not load";
  app.moveTo(view_x + 400, view_y + 400);

  menu(app, "x", {desaturate_item});
  const std::vector<int> grey = expected(FX::desaturate);
  Shot s = app.waitFor([&](const Shot &s) { return shows(s, grey); }, &ok);
  s.save("fx-desaturate");
  EXPECT_TRUE(ok) << "Desaturate";

  // Undo (from the Edit menu, which has the keyboard after a menu command)
  // returns to the picture as loaded.
  menu(app, "e", {0});
  s = app.waitFor([&](const Shot &s) { return shows(s, original); }, &ok);
  s.save("fx-undo");
  EXPECT_TRUE(ok) << "undo";

  menu(app, "x", {gaussian_blur_item});
  Window dialog = windows.waitFor("Gaussian Blur");
  ASSERT_TRUE(dialog);
  int dx, dy;
  windows.offset(dialog, app.window(), &dx, &dy);
  // "Radius:" and "Blend:" rows at y 8 and 40; the "Ok" button at (112, 80).
  typeText(app, dx + 150, dy + 8 + 12, "3");
  typeText(app, dx + 150, dy + 40 + 12, "50");
  app.click(dx + 112 + 32, dy + 80 + 12);
  ASSERT_TRUE(windows.waitGone("Gaussian Blur"));
  const std::vector<int> blurred =
      expected([] { GaussianBlur::apply(3, (int)(50 * 2.55)); });
  s = app.waitFor([&](const Shot &s) { return shows(s, blurred); }, &ok);
  s.save("fx-gaussian-blur");
  EXPECT_TRUE(ok) << "Gaussian Blur";

  // The dialog keeps its values; Cancel leaves the picture as it is.
  menu(app, "x", {gaussian_blur_item});
  dialog = windows.waitFor("Gaussian Blur");
  ASSERT_TRUE(dialog);
  windows.offset(dialog, app.window(), &dx, &dy);
  Shot d = windows.shot(dialog);
  d.save("fx-gaussian-blur-dialog");
  app.click(dx + 184 + 32, dy + 80 + 12); // "Cancel"
  ASSERT_TRUE(windows.waitGone("Gaussian Blur"));
  s = app.settle();
  EXPECT_TRUE(shows(s, blurred));
}
