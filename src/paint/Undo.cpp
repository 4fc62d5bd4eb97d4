#include "paint/Undo.h"

#include <algorithm>

#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "raster/Bitmap.h"
#include "ui/GuiHooks.h"

namespace {
const int levels = 10;

// Each stack fills from slot 9 down to slot 0; current is the next free slot
// (9 empty, -1 full) and the most recent snapshot sits at current + 1.
struct Stack {
  Bitmap *slot[levels] = {};
  int current = levels - 1;

  void push() {
    if (current < 0) {
      // Full: the oldest snapshot (slot 9) is rotated to slot 0 and reused.
      std::rotate(slot, slot + levels - 1, slot + levels);
      current = 0;
    }
    Bitmap *bmp = Project::bmp;
    Bitmap *&copy = slot[current];
    // A snapshot of the same size is overwritten in place, which spares the
    // allocation and the page faults of fresh memory.
    if (copy && (copy->w != bmp->w || copy->h != bmp->h)) {
      delete copy;
      copy = nullptr;
    }
    if (!copy)
      copy = new Bitmap(bmp->w, bmp->h);
    bmp->blit(copy, 0, 0, 0, 0, bmp->w, bmp->h);
    current--;
  }

  bool empty() const { return current > levels - 2; }

  void restore() {
    current++;
    Bitmap *snapshot = slot[current];
    const int o = Project::overscroll;
    Project::newImage(snapshot->w - 2 * o, snapshot->h - 2 * o);
    View *view = Gui::getView();
    if (view) {
      view->ox = std::clamp(view->ox, 0, snapshot->w - 1);
      view->oy = std::clamp(view->oy, 0, snapshot->h - 1);
    }
    snapshot->blit(Project::bmp, 0, 0, 0, 0, snapshot->w, snapshot->h);
    if (Project::tool)
      Project::tool->reset();
    if (view)
      view->drawMain(true);
  }

  void clear() {
    for (Bitmap *&b : slot) {
      delete b;
      b = nullptr;
    }
    current = levels - 1;
  }
};

Stack undo_stack;
Stack redo_stack;
} // namespace

namespace Undo {
void init() {
  undo_stack.clear();
  redo_stack.clear();
}

bool push() {
  doPush();
  redo_stack.current = levels - 1;
  return true;
}

void doPush() {
  undo_stack.push();
}

void pushRedo() {
  redo_stack.push();
}

void pop() {
  if (undo_stack.empty())
    return;
  pushRedo();
  undo_stack.restore();
}

void popRedo() {
  if (redo_stack.empty())
    return;
  doPush();
  redo_stack.restore();
}

void free() {
  init();
}
} // namespace Undo
