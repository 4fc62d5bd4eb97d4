#ifndef PELMORA_TESTS_EFFECT_FIXTURE_H
#define PELMORA_TESTS_EFFECT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ProjectFixture.h"
#include "app/Project.h"
#include "fx/Frame.h"
#include "raster/Bitmap.h"

// Every pixel of a bitmap's storage, border included.
inline std::vector<int> storagePixels(const Bitmap &b) {
  return std::vector<int>(b.data, b.data + (size_t)b.w * b.h);
}

// A fresh project whose image the effects target (FX::bmp).
class EffectTest : public ProjectTest {
protected:
  void SetUp() override {
    ProjectTest::SetUp();
    FX::bmp = Project::bmp;
  }

  // Installs a new project image, which the effects then target.
  static void use(Bitmap *image) {
    Project::replaceImage(image);
    FX::bmp = Project::bmp;
  }

  // After a stop: the rows of the clip rectangle down to some row are as in
  // after (the effect run to its end), the rest as in before. Returns that
  // row, and fails on a row below it that the effect changed.
  static int doneRows(const Bitmap &b, const std::vector<int> &before,
                      const std::vector<int> &after) {
    auto same = [&b](int y, const std::vector<int> &v) {
      return std::equal(b.row[y] + b.clip_left, b.row[y] + b.clip_right + 1,
                        v.begin() + (size_t)y * b.w + b.clip_left);
    };
    int y = b.clip_top;
    while (y <= b.clip_bottom && same(y, after))
      y++;
    for (int z = y; z <= b.clip_bottom; z++)
      if (!same(z, before)) {
        ADD_FAILURE() << "row " << z << " below the stop at " << y
                      << " changed";
        break;
      }
    return y;
  }
};

#endif
