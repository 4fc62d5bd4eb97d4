#include "paint/Undo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/TileDelta.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace {
const int levels = 10;

// One level of history: a whole snapshot, or the tiles in which it differs
// from the state that follows it.
struct Level {
  Bitmap *whole = nullptr;
  TileDelta *delta = nullptr;

  void release() {
    delete whole;
    delete delta;
    whole = nullptr;
    delta = nullptr;
  }
  size_t bytes() const {
    if (whole)
      return (size_t)whole->w * whole->h * sizeof(int) +
             (size_t)whole->h * sizeof(int *);
    return delta ? delta->bytes() : 0;
  }
};

bool sameSize(const Bitmap *a, const Bitmap *b) {
  return a->w == b->w && a->h == b->h;
}

// Oldest level first, level[count - 1] the newest. A level kept as a
// difference is taken against the state after it: the next newer level's,
// or for the newest level the project image's (the image cannot change
// without a push first, which makes the newest undo level whole and empties
// the redo history).
struct Stack {
  Level level[levels];
  int count = 0;

  Level &newest() { return level[count - 1]; }
  bool hasWholeLike(const Bitmap *b) {
    return count && newest().whole && sameSize(newest().whole, b);
  }
  // Nothing depends on the oldest level, so it can always go.
  void dropOldest() {
    level[0].release();
    std::copy(level + 1, level + count, level);
    level[--count] = Level();
  }
  void add(const Level &l) {
    if (count == levels)
      dropOldest();
    level[count++] = l;
  }
  Level take() {
    Level l = level[--count];
    level[count] = Level();
    return l;
  }
  void clear() {
    for (int i = 0; i < count; i++)
      level[i].release();
    count = 0;
  }
  size_t bytes() const {
    size_t n = 0;
    for (int i = 0; i < count; i++)
      n += level[i].bytes();
    return n;
  }
};

Stack undo_stack;
Stack redo_stack;

// The whole storage, border included, and the picture's place in it; in
// row bands on every core, which also spreads the page faults of memory just
// allocated.
void copyImage(const Bitmap *src, Bitmap *dest) {
  Parallel::rows(0, src->h - 1, (long long)src->w * src->h, [src, dest](int y) {
    std::memcpy(dest->row[y], src->row[y], (size_t)src->w * sizeof(int));
  });
  dest->overscroll = src->overscroll;
  dest->setClip(src->clip_left, src->clip_top, src->clip_right,
                src->clip_bottom);
}

// A whole copy of the image, or null when memory runs short.
Bitmap *copyOfImage() {
  const Bitmap *image = Project::bmp;
  Bitmap *copy = nullptr;
  try {
    copy = new Bitmap(image->w, image->h);
    copyImage(image, copy);
  } catch (const std::bad_alloc &) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The difference level of `from` against `to`, or null when memory runs
// short.
TileDelta *differenceOf(const Bitmap *from, const Bitmap *to) {
  try {
    return TileDelta::between(from, to);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

// Frees memory for a level of s that could not be stored: first the
// history that the store drops anyway (`expendable`, the redo history of a
// push), then the oldest levels of s while more than `keep` remain. False
// when there is nothing left to give.
bool relieve(Stack &s, Stack *expendable, int keep) {
  if (expendable && expendable->count) {
    expendable->clear();
    return true;
  }
  if (s.count <= keep)
    return false;
  s.dropOldest();
  return true;
}

// Stores the image's present state as the newest level of s, keeping the
// image. A whole newest level of the image's size is brought up to date in
// place, the tiles that changed since it was taken moving into a difference
// level below it; otherwise the image is copied, into a whole level of the
// expendable history when one fits.
bool store(Stack &s, Stack *expendable) {
  Bitmap *image = Project::bmp;
  if (s.count == levels)
    s.dropOldest();
  if (s.hasWholeLike(image)) {
    for (;;) {
      Bitmap *snapshot = s.newest().whole;
      if (TileDelta *d = differenceOf(snapshot, image)) {
        d->copyTiles(image, snapshot);
        s.newest() = {nullptr, d};
        s.add({snapshot, nullptr});
        return true;
      }
      if (!relieve(s, expendable, 1)) {
        // Only that level is left, and it gives way to the present state.
        copyImage(image, snapshot);
        return true;
      }
    }
  }
  if (expendable && expendable->hasWholeLike(image)) {
    Bitmap *buffer = expendable->newest().whole;
    expendable->newest().whole = nullptr;
    expendable->clear();
    copyImage(image, buffer);
    s.add({buffer, nullptr});
    return true;
  }
  for (;;) {
    if (Bitmap *copy = copyOfImage()) {
      s.add({copy, nullptr});
      return true;
    }
    if (!relieve(s, expendable, 0))
      return false;
  }
}

// s is about to receive the image's present state as its newest level: a
// whole newest level of the image's size becomes its difference from that
// state. Short of memory, the oldest levels give way, at last that one.
void compact(Stack &s) {
  if (s.count == levels)
    s.dropOldest();
  while (s.hasWholeLike(Project::bmp)) {
    if (TileDelta *d = differenceOf(s.newest().whole, Project::bmp)) {
      delete s.newest().whole;
      s.newest() = {nullptr, d};
      return;
    }
    if (s.count > 1)
      s.dropOldest();
    else
      s.clear();
  }
}

void afterRestore() {
  const Bitmap *image = Project::bmp;
  View *view = Gui::getView();
  if (view) {
    view->ox = std::clamp(view->ox, 0, image->w - 1);
    view->oy = std::clamp(view->oy, 0, image->h - 1);
  }
  if (Project::tool)
    Project::tool->reset();
  if (!view)
    return;
  // Fit mode turns the zoom commands off, so a picture of another size
  // must be fitted again here or it could not be seen whole.
  if (view->fit)
    view->zoomFit(true);
  else
    view->drawMain(true);
}

// Undo (from the undo history to the redo history) or redo: the image's
// present state goes to `to`, and the newest level of `from` becomes the
// image, by exchange: a whole level is installed as the image, a difference
// level swaps its tiles with the image's and then holds the state left.
void transfer(Stack &from, Stack &to) {
  if (!from.count)
    return;
  compact(to);
  if (from.newest().whole) {
    Bitmap *old;
    // Only a coverage map of another size can be wanting.
    if (!Project::installImage(from.newest().whole, &old)) {
      Dialog::outOfMemory();
      return;
    }
    from.take();
    to.add({old, nullptr});
  } else {
    Level l = from.take();
    l.delta->swap(Project::bmp);
    to.add(l);
  }
  afterRestore();
}
} // namespace

namespace Undo {
void init() {
  undo_stack.clear();
  redo_stack.clear();
}

bool push() {
  if (!store(undo_stack, &redo_stack))
    return false;
  redo_stack.clear();
  return true;
}

bool doPush() {
  return store(undo_stack, nullptr);
}

bool pushRedo() {
  return store(redo_stack, nullptr);
}

void pop() {
  transfer(undo_stack, redo_stack);
}

void popRedo() {
  transfer(redo_stack, undo_stack);
}

void revert() {
  // Meant for the moment after a push, when there is no redo history; any
  // other would have been kept against the image about to change.
  redo_stack.clear();
  if (!undo_stack.count)
    return;
  Level &l = undo_stack.newest();
  if (l.whole) {
    Bitmap *old;
    // After a push the level has the image's size, whose map is reused.
    if (!Project::installImage(l.whole, &old))
      return;
    delete old;
    undo_stack.take();
  } else {
    l.delta->swap(Project::bmp);
    undo_stack.take().release();
  }
  afterRestore();
}

void replaced(Bitmap *old) {
  redo_stack.clear();
  if (old && undo_stack.count && undo_stack.newest().delta) {
    // The newest level was kept against the old image: made whole from it.
    Level &l = undo_stack.newest();
    l.delta->swap(old);
    delete l.delta;
    l = {old, nullptr};
    return;
  }
  delete old;
}

size_t bytes() {
  return undo_stack.bytes() + redo_stack.bytes();
}

void free() {
  init();
}
} // namespace Undo
