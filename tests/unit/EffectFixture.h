#ifndef PELMORA_TESTS_EFFECT_FIXTURE_H
#define PELMORA_TESTS_EFFECT_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/Project.h"
#include "fx/Frame.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "ui/Gui.h"

// A fresh project for the effects, with Esc released and the default number
// of threads; FX::bmp is the project image.
class EffectTest : public testing::Test {
public:
  void SetUp() override {
    Project::init();
    Undo::init();
    Gui::setEscapePoll(nullptr);
    FX::bmp = Project::bmp;
  }
  void TearDown() override {
    Gui::setEscapePoll(nullptr);
    Parallel::setThreads(0);
    Undo::init();
  }

  // Installs a new project image, which the effects then target.
  static void use(Bitmap *image) {
    Project::replaceImage(image);
    FX::bmp = Project::bmp;
  }

  // The whole storage, border included.
  static std::vector<int> pixels(const Bitmap &b) {
    return std::vector<int>(b.data, b.data + (size_t)b.w * b.h);
  }

  // Esc reads as held from the n-th poll on (each row's progress polls once).
  static void escapeAtPoll(int n) {
    polls = 0;
    esc_at = n;
    Gui::setEscapePoll([] { return ++polls >= esc_at; });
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

private:
  static inline int polls = 0;
  static inline int esc_at = 0;
};

// The program's generator restarted from a value it has just returned, so
// that a reference can replay the draws an effect makes next and a test can
// tell how many it made.
struct ProgramRandom {
  int seed;
  int next() {
    seed = (int)((unsigned)seed ^ ((unsigned)seed << 17));
    seed ^= seed >> 13;
    seed = (int)((unsigned)seed ^ ((unsigned)seed << 5));
    return seed;
  }
};

#endif
