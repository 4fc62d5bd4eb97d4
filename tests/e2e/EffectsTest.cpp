#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Layout.h"
#include "Ui.h"
#include "Windows.h"

// The neighbourhood effects run from the real menu through their dialogs on
// a loaded picture, checked on the canvas at 1:1 from the origin.
namespace {
const int pic_x = view_x + 64, pic_y = view_y + 64;
const int width = 40, height = 30;
const unsigned white = rgb(255, 255, 255), speck = rgb(200, 200, 200);

// Black on the left, white on the right, one grey speck in the black.
unsigned pictureAt(int x, int y) {
  if (x == 10 && y == 12)
    return speck;
  return x < 25 ? black : white;
}

// The F&X menu's items, counted from Normalize.
const int remove_dust_item = 10, stained_glass_item = 13, artistic_item = 18;

class Effects : public testing::Test {
protected:
  void SetUp() override {
    Shot input;
    input.w = width;
    input.h = height;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        input.px.push_back(pictureAt(x, y));
    input.save("effects-input");
    app = std::make_unique<App>(std::vector<std::string>{
        std::string(PELMORA_ARTIFACTS) + "/effects-input.png"});
    ASSERT_TRUE(app->window());
    bool ok;
    app->waitFor([](const Shot &s) { return shows(s, pictureAt); }, &ok);
    ASSERT_TRUE(ok);
    app->moveTo(view_x + 300, view_y + 300);
    app->key("Escape");
    app->settle();
  }

  // Whether the canvas shows want(x, y) for the columns below x_end.
  template <class Want>
  static bool shows(const Shot &s, Want want, int x_end = width) {
    for (int y = 0; y < height; y++)
      for (int x = 0; x < x_end; x++)
        if (s.at(pic_x + x, pic_y + y) != want(x, y))
          return false;
    return true;
  }

  // Opens an effect's dialog from the menu; its position in *dx, *dy.
  Window open(int item, const char *title, int *dx, int *dy) {
    menu(*app, "x", {item});
    const Window dialog = windows.waitFor(title);
    if (dialog)
      windows.offset(dialog, app->window(), dx, dy);
    return dialog;
  }

  std::unique_ptr<App> app;
  Windows windows;
};
} // namespace

// Artistic with "Amount:" 1 typed into its dialog: the speck keeps one of its
// nine chosen pixels (every pair of black neighbours ties) and becomes
// 200 / 9 = 22; the edge between black and white survives. One undo brings
// the picture back.
TEST_F(Effects, ArtisticFromTheMenuSmoothsTheSpeckAndKeepsTheEdge) {
  int dx = 0, dy = 0;
  ASSERT_TRUE(open(artistic_item, "Artistic", &dx, &dy));
  // The field right of the centred "Amount:" label, then OK.
  typeText(*app, dx + 150, dy + 8 + 12, "1");
  app->click(dx + 256 - 144 + 32, dy + 48 + 12);
  EXPECT_TRUE(windows.waitGone("Artistic"));
  auto smoothed = [](int x, int y) {
    return x == 10 && y == 12 ? rgb(22, 22, 22) : pictureAt(x, y);
  };
  bool ok;
  const Shot s =
      app->waitFor([&](const Shot &s) { return shows(s, smoothed); }, &ok);
  s.save("effects-artistic");
  EXPECT_TRUE(ok) << "speck shown as " << std::hex
                  << s.at(pic_x + 10, pic_y + 12);

  app->key("z", {"Control_L"});
  app->waitFor([](const Shot &s) { return shows(s, pictureAt); }, &ok);
  EXPECT_TRUE(ok);
}

// Remove Dust with "Invert First" takes the light speck out (the mean of
// its black neighbours) and leaves the black around it (without the
// inversion the speck would stay and its neighbours turn grey); the white
// side's edge, lighter than its neighbours, changes too and is not checked.
// Cancel on Stained Glass then changes nothing.
TEST_F(Effects, RemoveDustInvertedAndStainedGlassCancelled) {
  int dx = 0, dy = 0;
  ASSERT_TRUE(open(remove_dust_item, "Remove Dust", &dx, &dy));
  // "Invert First": the box centred with its label, at y = 80.
  const Shot d = windows.shot(windows.find("Remove Dust"));
  int box_x = -1;
  for (int x = 0; x < d.w && box_x < 0; x++)
    if (d.at(x, 80 + 8) != d.at(2, 80 + 8))
      box_x = x;
  ASSERT_GE(box_x, 0);
  app->click(dx + box_x + 8, dy + 80 + 8);
  app->click(dx + 384 - 144 + 32, dy + 104 + 8 + 12);
  EXPECT_TRUE(windows.waitGone("Remove Dust"));
  auto cleaned = [](int x, int y) {
    return x == 10 && y == 12 ? black : pictureAt(x, y);
  };
  bool ok;
  const Shot before =
      app->waitFor([&](const Shot &s) { return shows(s, cleaned, 22); }, &ok);
  EXPECT_TRUE(ok);

  ASSERT_TRUE(open(stained_glass_item, "Stained Glass", &dx, &dy));
  app->click(dx + 256 - 72 + 32, dy + 144 + 8 + 12);
  EXPECT_TRUE(windows.waitGone("Stained Glass"));
  const Shot after = app->settle();
  EXPECT_TRUE(shows(
      after, [&](int x, int y) { return before.at(pic_x + x, pic_y + y); }));
}
