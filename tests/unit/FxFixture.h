#ifndef PELMORA_TESTS_FX_FIXTURE_H
#define PELMORA_TESTS_FX_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestUtil.h"
#include "app/Project.h"
#include "paint/Brush.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "ui/Gui.h"

// A fresh project for the effect tests, with the thread count, the Esc poll
// and the paint colour put back afterwards, and pictures to run them on.
class FxTest : public testing::Test {
protected:
  void SetUp() override {
    Project::init();
    Undo::init();
    Gui::setEscapePoll(nullptr);
    paint = Project::brush->color;
  }
  void TearDown() override {
    Gui::setEscapePoll(nullptr);
    Project::brush->color = paint;
    Parallel::setThreads(0);
    Undo::init();
  }

  // A picture of w x h pixels in the project's border, filled with f(x, y).
  template <class F> static void install(int w, int h, F f) {
    Bitmap *b = new Bitmap(w, h, Project::overscroll);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        b->row[b->clip_top + y][b->clip_left + x] = f(x, y);
    Project::replaceImage(b);
  }

  // Picture pixel (x, y) of the project image.
  static int at(int x, int y) {
    Bitmap *b = Project::bmp;
    return b->row[b->clip_top + y][b->clip_left + x];
  }

  // The picture, row after row.
  static std::vector<int> clip() {
    Bitmap *b = Project::bmp;
    std::vector<int> v;
    for (int y = b->clip_top; y <= b->clip_bottom; y++)
      v.insert(v.end(), b->row[y] + b->clip_left,
               b->row[y] + b->clip_right + 1);
    return v;
  }

  // The whole storage, border included.
  static std::vector<int> pixels() {
    Bitmap *b = Project::bmp;
    return std::vector<int>(b->data, b->data + (size_t)b->w * b->h);
  }

  // A copy of the project image with its clip rectangle.
  static std::unique_ptr<Bitmap> copy() {
    Bitmap *b = Project::bmp;
    auto c = std::make_unique<Bitmap>(b->w, b->h);
    b->blit(c.get(), 0, 0, 0, 0, b->w, b->h);
    c->setClip(b->clip_left, b->clip_top, b->clip_right, b->clip_bottom);
    return c;
  }

  // Whether the project image equals want; else the first pixel that
  // differs.
  static testing::AssertionResult same(const Bitmap &want) {
    Bitmap *b = Project::bmp;
    for (int y = 0; y < b->h; y++)
      for (int x = 0; x < b->w; x++)
        if (b->row[y][x] != want.row[y][x])
          return testing::AssertionFailure()
                 << "at (" << x - b->clip_left << ", " << y - b->clip_top
                 << ") " << rgba(b->row[y][x]) << ", want "
                 << rgba(want.row[y][x]);
    return testing::AssertionSuccess();
  }

  int paint = 0;
};

#endif
