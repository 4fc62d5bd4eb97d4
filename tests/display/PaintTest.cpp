// The paint tool in the main window where the stroke beneath it fails.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <string>
#include <vector>

#include "Allocation.h"
#include "Program.h"
#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "ui/Gui.h"

// A freehand fill whose crossing buffer cannot be had is refused on release
// with the memory message: nothing is painted and no undo step is taken.
TEST(PaintTest, FillWithoutMemoryIsRefusedWithTheMessage) {
  startProgram();
  Project::newImage(400, 300);
  Project::setTool(Project::PAINT);
  Project::tool->reset();
  Undo::init();
  Project::brush->make(Brush::CIRCLE, 4);
  Project::brush->aa = 0;
  Project::stroke->type = Stroke::FREE_FILL;
  View *view = Gui::getView();
  const Bitmap *b = Project::bmp;
  const std::vector<int> before(b->data, b->data + (size_t)b->w * b->h);
  const int path[][2] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
  for (size_t i = 0; i < 4; i++) {
    view->image_x = path[i][0];
    view->image_y = path[i][1];
    if (i == 0)
      Project::tool->push(view);
    else
      Project::tool->drag(view);
    view->last_image_x = view->image_x;
    view->last_image_y = view->image_y;
  }
  TestAllocation::refuseLarge(1, 256 << 10);
  Project::tool->release(view);
  TestAllocation::refuseLarge(0, 0);
  EXPECT_TRUE(toldOutOfMemory());
  EXPECT_EQ(std::vector<int>(b->data, b->data + (size_t)b->w * b->h), before);
  EXPECT_EQ(Undo::bytes(), 0u) << "an undo step was taken";
  Project::stroke->type = Stroke::FREE;
}
