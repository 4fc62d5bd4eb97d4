#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Progress.H>
#include <FL/x.H>

#include <vector>

#include "app/Project.h"
#include "canvas/View.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"
#include "ui/GuiItems.h"
#include "ui/kit/Widget.h"

using namespace Gui::Items;

namespace {
int polls = 0;
bool escOnFifthPoll() {
  return ++polls == 5;
}

std::vector<int> pixels(const Bitmap &b) {
  return std::vector<int>(b.data, b.data + b.w * b.h);
}
} // namespace

// Esc while the clusters merge: the palette and its panel stay as they were,
// the progress bar is gone and the canvas takes the mouse again.
TEST(PaletteGeneration, EscLeavesThePaletteAndNoProgressBar) {
  fl_open_display();
  Project::init();
  Undo::init();
  Dialog::init();
  Gui::init();
  Bitmap *b = new Bitmap(50, 30, 64);
  for (int i = 0; i < 50 * 30; i++)
    b->row[64 + i / 50][64 + i % 50] =
        makeRgb(i * 37 % 256, i * 91 % 256, (i / 3 * 53 + i) % 256);
  Project::replaceImage(b);
  Gui::drawPalette();
  const std::vector<int> colours(Project::palette->data,
                                 Project::palette->data + 256);
  const int count = Project::palette->max;
  const std::vector<int> panel = pixels(*palette->bitmap);

  polls = 0;
  Gui::setEscapePoll(escOnFifthPoll);
  Quantize::pca(Project::bmp, Project::palette, 4);
  Gui::setEscapePoll(nullptr);

  EXPECT_EQ(polls, 5);
  EXPECT_EQ(Project::palette->max, count);
  EXPECT_EQ(
      std::vector<int>(Project::palette->data, Project::palette->data + 256),
      colours);
  EXPECT_EQ(pixels(*palette->bitmap), panel);
  EXPECT_FALSE(progress->visible());
  EXPECT_TRUE(info->visible());
  EXPECT_FALSE(view->busy);

  // Without Esc the same command replaces the palette and redraws the panel.
  Quantize::pca(Project::bmp, Project::palette, 4);
  EXPECT_EQ(Project::palette->max, 4);
  EXPECT_NE(pixels(*palette->bitmap), panel);
  EXPECT_FALSE(progress->visible());
}
