/*
 * Checks how the shared Project state changes when a picture is created, replaced or resized and
 * when a tool is chosen by number. Bitmap, map and tool are static and outlive a single test, so a
 * test that needs a known start sets it first.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "app/Project.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"

namespace {
// The map covers the whole bitmap, border included, and must be all zero after a change of
// picture.
void expectMapMatchesImage() {
  ASSERT_EQ(Project::map->w, Project::bmp->w);
  ASSERT_EQ(Project::map->h, Project::bmp->h);
  for (int i = 0; i < Project::map->w * Project::map->h; i++)
    ASSERT_EQ(Project::map->data[i], 0);
}
} // namespace

TEST(Project, InitCreatesTheDefaultPictureAndSelectsPaint) {
  useDarkTheme();
  // Selected first so that init has to switch the tool back.
  Project::setTool(Project::FILL);
  Project::init();
  EXPECT_EQ(Project::bmp->clip_w, 640);
  EXPECT_EQ(Project::bmp->clip_h, 480);
  // The border adds 64 pixels on each side: 640 + 128 = 768 and 480 + 128 = 608.
  EXPECT_EQ(Project::bmp->w, 768);
  EXPECT_EQ(Project::bmp->h, 608);
  EXPECT_EQ(Project::tool, Project::paint);
  expectMapMatchesImage();
}

TEST(Project, SetToolByNumber) {
  Tool *const expected[] = {Project::paint,  Project::getcolor, Project::crop,
                            Project::offset, Project::text,     Project::fill};
  for (int i = 0; i < 6; i++) {
    Project::setTool(i);
    EXPECT_EQ(Project::tool, expected[i]);
  }
  for (const int other : {7, -1, 6}) {
    // Starting from another tool makes the fallback to paint visible.
    Project::setTool(Project::FILL);
    Project::setTool(other);
    EXPECT_EQ(Project::tool, Project::paint);
  }
}

TEST(Project, NewImageKeepsTheToolAndResetsTheMap) {
  Project::init();
  // Non-zero contents would show up if the old map survived.
  Project::map->clear(9);
  Project::setTool(Project::CROP);
  Project::newImage(3, 5);
  EXPECT_EQ(Project::bmp->clip_w, 3);
  EXPECT_EQ(Project::bmp->clip_h, 5);
  EXPECT_EQ(Project::tool, Project::crop);
  expectMapMatchesImage();
}

TEST(Project, ResizeKeepsTheTopLeftOfThePicture) {
  const int o = Project::overscroll;
  Project::newImage(4, 3);
  for (int y = 0; y < 3; y++)
    for (int x = 0; x < 4; x++)
      Project::bmp->row[o + y][o + x] = (int)0xff000000 | (y * 4 + x + 1);
  Project::resizeImage(6, 5);
  expectMapMatchesImage();
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 6; x++) {
      // Pixels gained by growing are opaque black.
      const int expected =
          x < 4 && y < 3 ? (int)0xff000000 | (y * 4 + x + 1) : (int)0xff000000;
      ASSERT_EQ(Project::bmp->row[o + y][o + x], expected) << x << "," << y;
    }
  Project::resizeImage(2, 2);
  expectMapMatchesImage();
  EXPECT_EQ(Project::bmp->clip_w, 2);
  // Pixel (1, 1) was numbered 1 * 4 + 1 + 1 = 6 and survives both resizes.
  EXPECT_EQ(Project::bmp->row[o + 1][o + 1], (int)0xff000000 | 6);
  // The border around the smaller picture is the fresh one, not old pixels.
  EXPECT_EQ(Project::bmp->row[o][o + 2], Project::bmp->row[o - 1][o - 1]);
}
