#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EngineFixture.h"
#include "TestUtil.h"
#include "canvas/Tool.h"
#include "paint/Render.h"
#include "paint/TileDelta.h"

namespace {
// Each change records an undo step and marks the image with its number.
void change(int n) {
  Undo::push();
  Project::bmp->row[100][100] = n;
}

int mark() {
  return Project::bmp->row[100][100];
}

class ResetCounter : public Tool {
public:
  int resets = 0;
  void push(View *) override {}
  void drag(View *) override {}
  void release(View *) override {}
  void move(View *) override {}
  void done(View *) override {}
  void redraw(View *) override {}
  bool isActive() override { return false; }
  void reset() override { resets++; }
};
} // namespace

class UndoTest : public EngineTest {};

TEST_F(UndoTest, TenLevelsDeep) {
  const int original = mark();
  for (int i = 1; i <= 11; i++)
    change(i);
  for (int i = 0; i < 10; i++)
    Undo::pop();
  EXPECT_EQ(mark(), 1);
  // The eleventh undo has nothing left.
  Undo::pop();
  EXPECT_EQ(mark(), 1);
  EXPECT_NE(mark(), original);
  // Ten redos lead back to the last change.
  for (int i = 0; i < 10; i++)
    Undo::popRedo();
  EXPECT_EQ(mark(), 11);
  Undo::popRedo();
  EXPECT_EQ(mark(), 11);
}

TEST_F(UndoTest, EmptyHistoryIsIgnored) {
  const int original = mark();
  Undo::pop();
  Undo::popRedo();
  EXPECT_EQ(mark(), original);
}

TEST_F(UndoTest, NewChangeDropsRedo) {
  change(1);
  change(2);
  Undo::pop();
  EXPECT_EQ(mark(), 1);
  change(3);
  Undo::popRedo();
  EXPECT_EQ(mark(), 3);
  Undo::pop();
  EXPECT_EQ(mark(), 1);
}

TEST_F(UndoTest, UndoAndRedoAlternate) {
  const int original = mark();
  change(1);
  change(2);
  for (int round = 0; round < 3; round++) {
    Undo::pop();
    EXPECT_EQ(mark(), 1);
    Undo::popRedo();
    EXPECT_EQ(mark(), 2);
  }
  // Redo kept the undo history intact.
  Undo::pop();
  Undo::pop();
  EXPECT_EQ(mark(), original);
  Undo::popRedo();
  Undo::popRedo();
  EXPECT_EQ(mark(), 2);
}

TEST_F(UndoTest, UndoAcrossAResizeRestoresSizeAndPixels) {
  Bitmap *b = bmp();
  b->row[70][80] = 0x12345678;
  b->row[b->clip_bottom][b->clip_right] = 0x0badf00d;
  const int w = b->w, h = b->h;
  Undo::push();
  Project::resizeImage(100, 50);
  EXPECT_EQ(bmp()->w, 228);
  Undo::pop();
  EXPECT_EQ(bmp()->w, w);
  EXPECT_EQ(bmp()->h, h);
  EXPECT_EQ(map()->w, w);
  EXPECT_EQ(map()->h, h);
  EXPECT_EQ(bmp()->clip_w, 640);
  EXPECT_EQ(bmp()->clip_h, 480);
  EXPECT_EQ(bmp()->row[70][80], 0x12345678);
  EXPECT_EQ(bmp()->row[bmp()->clip_bottom][bmp()->clip_right], 0x0badf00d);
  Undo::popRedo();
  EXPECT_EQ(bmp()->clip_w, 100);
  EXPECT_EQ(bmp()->clip_h, 50);
  EXPECT_EQ(bmp()->row[70][80], 0x12345678);
}

TEST_F(UndoTest, UndoAndRedoResetTheCurrentTool) {
  ResetCounter tool;
  Tool *saved = Project::tool;
  Project::tool = &tool;
  change(1);
  Undo::pop();
  EXPECT_EQ(tool.resets, 1);
  Undo::popRedo();
  EXPECT_EQ(tool.resets, 2);
  Undo::pop();
  Undo::pop();
  EXPECT_EQ(tool.resets, 3);
  Project::tool = saved;
}

TEST_F(UndoTest, InitEmptiesBothHistories) {
  change(1);
  change(2);
  Undo::pop();
  Undo::init();
  Undo::pop();
  EXPECT_EQ(mark(), 1);
  Undo::popRedo();
  EXPECT_EQ(mark(), 1);
}

// The history as first designed, kept as the reference: a whole copy of the
// image for every level, ten each way.
namespace {
struct State {
  int w = 0, h = 0, clip_left = 0, clip_top = 0, clip_w = 0, clip_h = 0;
  std::vector<int> pixels;

  static State ofImage() {
    const Bitmap *b = Project::bmp;
    State s;
    s.w = b->w;
    s.h = b->h;
    s.clip_left = b->clip_left;
    s.clip_top = b->clip_top;
    s.clip_w = b->clip_w;
    s.clip_h = b->clip_h;
    s.pixels.assign(b->data, b->data + (size_t)b->w * b->h);
    return s;
  }
  bool operator==(const State &o) const {
    return w == o.w && h == o.h && clip_left == o.clip_left &&
           clip_top == o.clip_top && clip_w == o.clip_w && clip_h == o.clip_h &&
           pixels == o.pixels;
  }
};

struct ReferenceHistory {
  std::vector<State> undo, redo;
  State current = State::ofImage();

  static void keep(std::vector<State> &stack, const State &s) {
    if (stack.size() == 10)
      stack.erase(stack.begin());
    stack.push_back(s);
  }
  static void restore(std::vector<State> &from, std::vector<State> &to,
                      State *current) {
    if (from.empty())
      return;
    keep(to, *current);
    *current = from.back();
    from.pop_back();
  }
};

// Paints a random rectangle (now and then the whole storage) in a random
// colour.
void randomChange(TestRandom &rnd) {
  Bitmap *b = Project::bmp;
  int x1 = 0, y1 = 0, x2 = b->w - 1, y2 = b->h - 1;
  if (rnd.next() % 8) {
    x1 = (int)(rnd.next() % b->w);
    y1 = (int)(rnd.next() % b->h);
    x2 = std::min(b->w - 1, x1 + (int)(rnd.next() % 90));
    y2 = std::min(b->h - 1, y1 + (int)(rnd.next() % 90));
  }
  const int c = rnd.pixel();
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      b->row[y][x] = c;
}
} // namespace

// Random sequences of changes, resizes, new pictures, undos, redos and
// reverts give exactly the images the whole-copy history gives, at every
// step. A new picture drops the redo history.
TEST_F(UndoTest, DifferencesRestoreExactlyWhatWholeCopiesWould) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    Project::newImage(200, 150);
    Undo::init();
    ReferenceHistory ref;
    TestRandom rnd(seed);
    for (int step = 0; step < 400; step++) {
      const unsigned op = rnd.next() % 20;
      if (op < 8) {
        ASSERT_TRUE(Undo::push());
        ReferenceHistory::keep(ref.undo, ref.current);
        ref.redo.clear();
        randomChange(rnd);
        ref.current = State::ofImage();
      } else if (op < 12) {
        Undo::pop();
        ReferenceHistory::restore(ref.undo, ref.redo, &ref.current);
      } else if (op < 16) {
        Undo::popRedo();
        ReferenceHistory::restore(ref.redo, ref.undo, &ref.current);
      } else if (op < 17) {
        ASSERT_TRUE(Undo::push());
        ReferenceHistory::keep(ref.undo, ref.current);
        ref.redo.clear();
        Project::resizeImage(50 + (int)(rnd.next() % 200),
                             50 + (int)(rnd.next() % 150));
        ref.current = State::ofImage();
      } else if (op < 18) {
        Project::newImage(50 + (int)(rnd.next() % 200),
                          50 + (int)(rnd.next() % 150));
        ref.redo.clear();
        ref.current = State::ofImage();
      } else if (op < 19) {
        ASSERT_TRUE(Undo::push());
        ReferenceHistory::keep(ref.undo, ref.current);
        ref.redo.clear();
        randomChange(rnd);
        Undo::revert();
        ref.current = ref.undo.back();
        ref.undo.pop_back();
      } else {
        Undo::doPush();
        ReferenceHistory::keep(ref.undo, ref.current);
      }
      ASSERT_TRUE(State::ofImage() == ref.current) << "step " << step;
      ASSERT_EQ(map()->w, bmp()->w);
      ASSERT_EQ(map()->h, bmp()->h);
    }
  }
}

// History costs memory in proportion to what changed: ten small changes
// keep one whole copy and their tiles; after ten undos only tiles are left;
// a new change after them frees the redo history.
TEST_F(UndoTest, HistoryCostsWhatChanged) {
  Project::newImage(1000, 1000);
  Undo::init();
  const size_t whole = (size_t)bmp()->w * bmp()->h * sizeof(int);
  const size_t tiles = (size_t)1 << 20;
  for (int i = 0; i < 10; i++) {
    ASSERT_TRUE(Undo::push());
    bmp()->rectfill(100 + 70 * i, 300, 120 + 70 * i, 320, (int)0xff0000ff, 0);
  }
  EXPECT_LT(Undo::bytes(), whole + tiles);
  for (int i = 0; i < 10; i++)
    Undo::pop();
  EXPECT_LT(Undo::bytes(), tiles);
  EXPECT_EQ(bmp()->row[310][110], (int)0xff000000);
  for (int i = 0; i < 10; i++)
    Undo::popRedo();
  EXPECT_LT(Undo::bytes(), whole + tiles);
  EXPECT_EQ(bmp()->row[310][110 + 70 * 9], (int)0xff0000ff);
  for (int i = 0; i < 5; i++)
    Undo::pop();
  ASSERT_TRUE(Undo::push());
  EXPECT_LT(Undo::bytes(), whole + tiles);
  Undo::popRedo();
  EXPECT_EQ(bmp()->row[310][110 + 70 * 5], (int)0xff000000);
}

namespace {
long long checksum(const Bitmap *b) {
  long long sum = 0;
  for (size_t i = 0; i < (size_t)b->w * b->h; i++)
    sum = sum * 31 + b->data[i];
  return sum;
}

// A small solid stroke at (x, y), rendered through the paint engine.
void smallStroke(int x, int y) {
  Project::map->clear(0);
  Project::stroke->size(x, y, x + 10, y + 10);
  for (int j = y; j <= y + 10; j++)
    for (int i = x; i <= x + 10; i++)
      Project::map->row[j][i] = 255;
  Render::begin();
}

const size_t mb = (size_t)1 << 20;
} // namespace

// A 4096 x 4096 storage is 64 MB. Ten strokes and their ten undos fit in
// 160 MB more: the newest level whole, the others as tiles (ten whole copies
// took 640 MB and ended the program at the third stroke).
PELMORA_MEMORY_LIMIT_TEST(UndoTest, TenLevelsFitUnderAMemoryLimit) {
  Project::newImage(4096 - 128, 4096 - 128);
  Undo::init();
  const ChildRun run = underMemoryLimit(160 * mb, [] {
    for (int i = 0; i < 10; i++)
      smallStroke(200 + 300 * i, 1000);
    if (bmp()->row[1005][205] != -1 || bmp()->row[1005][205 + 2700] != -1)
      return 1;
    for (int i = 9; i >= 0; i--) {
      Undo::pop();
      if (bmp()->row[1005][205 + 300 * i] != (int)0xff000000)
        return 2;
      if (i > 0 && bmp()->row[1005][205 + 300 * (i - 1)] != -1)
        return 3;
    }
    for (int i = 0; i < 10; i++)
      Undo::popRedo();
    if (bmp()->row[1005][205 + 2700] != -1)
      return 4;
    smallStroke(100, 3000);
    return bmp()->row[3005][105] == -1 ? 0 : 5;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
}

// With no room even for one snapshot the stroke is refused with the memory
// message and the image stays as it was.
PELMORA_MEMORY_LIMIT_TEST(UndoTest, AStrokeWithoutRoomForItsSnapshotIsRefused) {
  Project::newImage(4096 - 128, 4096 - 128);
  Undo::init();
  const ChildRun run = underMemoryLimit(32 * mb, [] {
    const long long before = checksum(bmp());
    if (Undo::push())
      return 1;
    smallStroke(500, 500);
    if (checksum(bmp()) != before)
      return 2;
    Undo::pop();
    return checksum(bmp()) == before ? 0 : 3;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("Not enough memory"), std::string::npos)
      << run.errors;
}

// Changes of the whole picture need a whole picture of history each; with
// room for about three, pushes still succeed by dropping the oldest levels,
// and the levels kept are exact.
PELMORA_MEMORY_LIMIT_TEST(UndoTest, WithoutRoomTheOldestLevelsGoFirst) {
  Project::newImage(2048 - 128, 2048 - 128);
  Undo::init();
  const ChildRun run = underMemoryLimit(56 * mb, [] {
    std::vector<long long> states;
    for (int i = 0; i < 10; i++) {
      states.push_back(checksum(bmp()));
      if (!Undo::push())
        return 1;
      bmp()->invert();
      bmp()->row[100][100 + i] = i;
    }
    int undone = 0;
    for (int i = 9; i >= 0; i--) {
      const long long before = checksum(bmp());
      Undo::pop();
      if (checksum(bmp()) == before)
        break;
      if (checksum(bmp()) != states[i])
        return 2;
      undone++;
    }
    // At least the newest level, and not all ten.
    return undone >= 1 && undone < 10 ? 0 : 3;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
}

// Tiles at every edge: the delta holds exactly the tiles that differ, and
// swapping it in and out gives each state back to the pixel.
TEST(TileDelta, SwapsExactlyTheTilesThatDiffer) {
  const int sizes[][2] = {{1, 1},   {1, 7},   {7, 1},
                          {64, 64}, {65, 63}, {130, 67}};
  for (const auto &size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Bitmap a(w, h), b(w, h);
    TestRandom rnd(w * 1000 + h);
    for (int i = 0; i < w * h; i++)
      a.data[i] = b.data[i] = rnd.pixel();
    TileDelta *same = TileDelta::between(&a, &b);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->tiles(), 0);
    delete same;
    // One pixel changed in the bottom-right tile and one in the top-left.
    b.row[h - 1][w - 1] ^= 1;
    b.row[0][0] ^= 0x100;
    const std::vector<int> before_a(a.data, a.data + w * h);
    const std::vector<int> before_b(b.data, b.data + w * h);
    TileDelta *d = TileDelta::between(&a, &b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tiles(), w > 64 || h > 64 ? 2 : 1);
    d->swap(&b);
    EXPECT_EQ(std::vector<int>(b.data, b.data + w * h), before_a);
    d->swap(&b);
    EXPECT_EQ(std::vector<int>(b.data, b.data + w * h), before_b);
    d->copyTiles(&b, &a);
    EXPECT_EQ(std::vector<int>(a.data, a.data + w * h), before_b);
    delete d;
  }
}
