#include "EngineFixture.h"
#include "canvas/Tool.h"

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
