// Painting as the user meets it: the real main window open at 1920 x 1080 on
// the X display, mouse events handed to the canvas as the toolkit hands
// them, and every measurement waiting until the X server has put the result
// on the screen. A 4096 x 4096 photograph, the 88-pixel round brush.
#define FL_INTERNALS
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <cstring>
#include <vector>

#include "../DiagonalStroke.h"
#include "app/Project.h"
#include "canvas/Tool.h"
#include "canvas/View.h"
#include "paint/Brush.h"
#include "paint/Render.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

namespace {
View *view = nullptr;

void fillPhotograph() {
  Bitmap *b = Project::bmp;
  unsigned s = 1;
  for (int y = b->clip_top; y <= b->clip_bottom; y++)
    for (int x = b->clip_left; x <= b->clip_right; x++) {
      s = s * 1664525u + 1013904223u;
      b->row[y][x] = (int)(s >> 8 | 0xff000000u);
    }
}

// The main window, built and shown once; false without a display that can
// hold it.
bool openWindow(benchmark::State &state) {
  if (view)
    return true;
  if (!XOpenDisplay(nullptr)) {
    state.SkipWithError("no X display");
    return false;
  }
  fl_open_display();
  if (Fl::w() < 1920 || Fl::h() < 1080) {
    state.SkipWithError("the X screen is smaller than 1920 x 1080");
    return false;
  }
  Project::init();
  Undo::init();
  Dialog::init();
  Gui::init();
  Gui::getWindow()->resize(0, 0, 1920, 1080);
  Gui::show();
  view = Gui::getView();
  auto exposed = [](Fl_Window *w) {
    return w->shown() && !Fl_X::i(w)->wait_for_expose;
  };
  while (!exposed(Gui::getWindow()) || !exposed(view->window()))
    Fl::wait(0.05);
  return true;
}

void picture4096() {
  if (Project::bmp->clip_w != 4096) {
    Project::newImage(4096, 4096);
    fillPhotograph();
  }
}

// The view at a zoom, centred on bitmap point (cx, cy).
void zoomAt(float zoom, int cx, int cy) {
  view->zoomFit(false);
  view->zoom = zoom;
  view->ox = std::max(0, cx - (int)(view->w() / 2 / zoom));
  view->oy = std::max(0, cy - (int)(view->h() / 2 / zoom));
  view->drawMain(true);
}

void settle() {
  Fl::flush();
  XSync(fl_display, False);
}

// One mouse event at view position (x, y), with the left button held for
// pushes and drags, then whatever the toolkit would redraw after it.
void mouse(int event, int x, int y) {
  Fl::e_number = event;
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = x;
  Fl::e_y_root = y;
  Fl::e_clicks = 0;
  Fl::e_state = event == FL_MOVE || event == FL_RELEASE ? 0 : FL_BUTTON1;
  view->handle(event);
  settle();
}

// The screen position of bitmap point (x, y).
int screenX(int x) {
  return (int)((x - view->ox) * view->zoom);
}
int screenY(int y) {
  return (int)((y - view->oy) * view->zoom);
}

void paintWith(int mode, int edge) {
  Gui::setPaintMode(mode);
  Brush *b = Project::brush;
  b->make(Brush::CIRCLE, 88);
  b->edge = edge;
  b->trans = 0;
  b->color = (int)0xff4080c0;
  b->aa = mode == Render::ANTIALIASED;
  Project::stroke->type = Stroke::FREE;
  Project::setTool(Project::PAINT);
  Project::tool->reset();
}

float zoomArg(benchmark::State &state) {
  return state.range(0) / 100.0f;
}

// The yardstick: a memcpy of as many bytes as the view shows.
void BM_WindowMemcpyView(benchmark::State &state) {
  if (!openWindow(state))
    return;
  const size_t bytes = (size_t)view->w() * view->h() * 4;
  std::vector<char> src(bytes, 1), dst(bytes, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.counters["view_w"] = view->w();
  state.counters["view_h"] = view->h();
}
BENCHMARK(BM_WindowMemcpyView)->UseRealTime();

// A second yardstick: the view's rows copied out of the 4096 x 4096
// picture, which a redraw too reads from memory rather than the cache.
void BM_WindowMemcpyViewFromPicture(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  const Bitmap *b = Project::bmp;
  const int w = view->w(), h = view->h();
  std::vector<int> dst((size_t)w * h);
  for (auto _ : state) {
    for (int y = 0; y < h; y++)
      std::memcpy(&dst[(size_t)y * w], b->row[1500 + y] + 1500,
                  (size_t)w * sizeof(int));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WindowMemcpyViewFromPicture)->UseRealTime();

// A full redraw: the view rendered from the picture and presented.
void BM_WindowRedraw(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(zoomArg(state), 2048, 2048);
  for (auto _ : state) {
    view->drawMain(true);
    settle();
  }
}
BENCHMARK(BM_WindowRedraw)->Arg(25)->Arg(100)->Arg(400)->UseRealTime();

// The parts of a full redraw: the view rendered into the back buffer
// alone, and the back buffer presented alone (the X server's copy to the
// screen and the wait for it), beside a round trip to the server that copies
// nothing.
void BM_WindowRenderView(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(zoomArg(state), 2048, 2048);
  for (auto _ : state)
    view->drawMain(false);
  view->drawMain(true);
}
BENCHMARK(BM_WindowRenderView)->Arg(25)->Arg(100)->Arg(400)->UseRealTime();

// With the argument 1 the view is rendered afresh before each present (and
// outside the timing), as in a full redraw: the server then reads pixels
// that the rendering cores have just written.
void BM_WindowPresent(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(1, 2048, 2048);
  for (auto _ : state) {
    if (state.range(0)) {
      state.PauseTiming();
      view->drawMain(false);
      state.ResumeTiming();
    }
    view->redraw();
    settle();
  }
}
BENCHMARK(BM_WindowPresent)->Arg(0)->Arg(1)->ArgName("rendered")->UseRealTime();

void BM_WindowRoundTrip(benchmark::State &state) {
  if (!openWindow(state))
    return;
  for (auto _ : state)
    XSync(fl_display, False);
}
BENCHMARK(BM_WindowRoundTrip)->UseRealTime();

// Hovering: the brush follows the pointer back and forth.
void BM_WindowHover(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(zoomArg(state), 2048, 2048);
  paintWith(Render::SOLID, 0);
  const int x = screenX(2048), y = screenY(2048);
  int i = 0;
  for (auto _ : state) {
    const int d = (i++ & 1) * 8;
    mouse(FL_MOVE, x + d, y + d);
  }
}
BENCHMARK(BM_WindowHover)->Arg(25)->Arg(100)->Arg(400)->UseRealTime();

// A zigzag about the picture's middle in 8-pixel steps that stays in view
// at every zoom.
void pathPoint(int i, int *x, int *y) {
  const int span = 100, period = 2 * span / 8;
  const int k = i % period;
  *x = 2048 - span / 2 + (k < period / 2 ? 8 * k : 2 * span - 8 * k);
  *y = 2048 - 60 + (i / period) * 4 + (i % 2) * 4;
}

// One motion event of a stroke that already has this many segments
// (arguments zoom in percent, segments): the pointer then moves back and
// forth over the last segment.
void BM_WindowDragEvent(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(zoomArg(state), 2048, 2048);
  paintWith(Render::SOLID, 0);
  const int segments = (int)state.range(1);
  int x, y;
  pathPoint(0, &x, &y);
  mouse(FL_PUSH, screenX(x), screenY(y));
  for (int i = 1; i <= segments; i++) {
    pathPoint(i, &x, &y);
    mouse(FL_DRAG, screenX(x), screenY(y));
  }
  int i = 0;
  for (auto _ : state) {
    pathPoint(segments - 1 + (i++ & 1), &x, &y);
    mouse(FL_DRAG, screenX(x), screenY(y));
  }
  Project::tool->reset();
  view->drawMain(true);
}
BENCHMARK(BM_WindowDragEvent)
    ->ArgsProduct({{25, 100, 400}, {2, 350}})
    ->ArgNames({"zoom", "segments"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The diagonal stroke rendered in the window at 1:1: the render, its
// repaints while it runs and the redraw that ends it (arguments mode, soft
// edge, length).
void BM_WindowRender(benchmark::State &state) {
  if (!openWindow(state))
    return;
  static DiagonalStroke *scene = nullptr;
  static int scene_length = 0;
  const int length = (int)state.range(2);
  paintWith((int)state.range(0), (int)state.range(1));
  if (scene_length != length) {
    delete scene;
    scene = nullptr;
    Project::newImage(length + 256, length + 256);
    fillPhotograph();
    scene = new DiagonalStroke(length);
    scene_length = length;
  }
  Project::brush->edge = (int)state.range(1);
  zoomAt(1, Project::overscroll + 128 + 400, Project::overscroll + 128 + 400);
  for (auto _ : state) {
    state.PauseTiming();
    scene->restore();
    state.ResumeTiming();
    Render::begin();
    settle();
  }
}
BENCHMARK(BM_WindowRender)
    ->Apply(diagonalStrokeArguments)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The release that ends a 4000-pixel freehand stroke: the coverage
// finished (swept again anti-aliased in Antialiased), the render and the
// redraws after it, in Solid and in Antialiased (argument the mode).
void BM_WindowStrokeEnd(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(1, 2048, 2048);
  paintWith((int)state.range(0), 0);
  const int start = 1000, steps = 500;
  auto at = [&](int i) { return start + i * 8 * 707 / 1000; };
  // Every render's undo snapshot reuses a slot, as in a long session.
  for (int i = 0; i < 10; i++)
    Undo::push();
  for (auto _ : state) {
    state.PauseTiming();
    mouse(FL_PUSH, screenX(at(0)), screenY(at(0)));
    for (int i = 1; i <= steps; i++)
      mouse(FL_DRAG, screenX(at(i)), screenY(at(i)));
    state.ResumeTiming();
    mouse(FL_RELEASE, screenX(at(steps)), screenY(at(steps)));
  }
  Undo::init();
}
BENCHMARK(BM_WindowStrokeEnd)
    ->Arg(Render::SOLID)
    ->Arg(Render::ANTIALIASED)
    ->Iterations(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Undo and redo of a stroke on the picture, each with its redraw.
void BM_WindowUndo(benchmark::State &state) {
  if (!openWindow(state))
    return;
  picture4096();
  zoomAt(1, 2048, 2048);
  const bool redo = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    Undo::push();
    if (redo)
      Undo::pop();
    settle();
    state.ResumeTiming();
    if (redo)
      Undo::popRedo();
    else
      Undo::pop();
    settle();
  }
  Undo::init();
}
BENCHMARK(BM_WindowUndo)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("redo")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
