#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "canvas/BackBuffer.h"

namespace {
// The canvas's window copy: a full 1920 x 1080 back buffer to a window of
// that size. Needs an X display at least that large; skipped otherwise.
void BM_WindowCopy(benchmark::State &state) {
  if (!XOpenDisplay(nullptr)) {
    state.SkipWithError("no X display");
    return;
  }
  fl_open_display();
  if (Fl::w() < 1920 || Fl::h() < 1080) {
    state.SkipWithError("the X screen is smaller than 1920 x 1080");
    return;
  }
  static BackBuffer *buffer = new BackBuffer();
  Fl_Window window(0, 0, 1920, 1080);
  window.border(0);
  window.show();
  while (!window.shown() || !window.visible())
    Fl::wait(0.1);
  Fl::flush();
  window.make_current();
  for (auto _ : state) {
    buffer->copy(0, 0, 1920, 1080, 0, 0);
    XSync(fl_display, False);
  }
  state.SetBytesProcessed((int64_t)state.iterations() * 1920 * 1080 * 4);
  window.hide();
}
BENCHMARK(BM_WindowCopy)->UseRealTime();
} // namespace
