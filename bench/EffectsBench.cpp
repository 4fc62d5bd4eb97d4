#include <benchmark/benchmark.h>

#include <memory>

#include "FillPicture.h"
#include "app/Project.h"
#include "fx/ConvolutionMatrix.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "fx/GaussianBlur.h"
#include "fx/RotateHue.h"
#include "fx/Sharpen.h"
#include "fx/UnsharpMask.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"

// The effects on the 4096 x 4096 stand-in photograph in the project's
// border, each with one thread (argument 1) and with every core (0), beside
// a plain read-modify-write pass over the same pixels. The picture is put
// back between runs without timing it; the undo snapshot is left out.
namespace {
Bitmap &original() {
  static const std::unique_ptr<Bitmap> b = [] {
    Project::init();
    auto p = std::make_unique<Bitmap>(FillPicture::size, FillPicture::size,
                                      Project::overscroll);
    FillPicture::paint(*p);
    return p;
  }();
  return *b;
}

void restore() {
  Bitmap &o = original();
  if (!Project::bmp || Project::bmp->w != o.w || Project::bmp->h != o.h)
    Project::replaceImage(
        new Bitmap(FillPicture::size, FillPicture::size, Project::overscroll));
  o.blit(Project::bmp, 0, 0, 0, 0, o.w, o.h);
  FX::bmp = Project::bmp;
}

void run(benchmark::State &state, void (*effect)()) {
  Parallel::setThreads((int)state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    effect();
    benchmark::ClobberMemory();
  }
  Parallel::setThreads(0);
  state.SetItemsProcessed(state.iterations() * FillPicture::size *
                          FillPicture::size);
}

// The floor: every pixel read, changed and written back, in row bands as
// the effects run. The row's ends are held in locals: read through the
// bitmap, the stores could change them for all the compiler knows, and the
// loop would not vectorise.
void floorPass() {
  Bitmap *b = FX::bmp;
  Parallel::rows(b->clip_top, b->clip_bottom, [b](int y) {
    int *p = b->row[y];
    const int l = b->clip_left, r = b->clip_right;
    for (int x = l; x <= r; x++)
      p[x] ^= 0xffffff;
  });
}

#define EFFECT(name, call)                                                     \
  void BM_##name(benchmark::State &state) {                                    \
    run(state, [] { call; });                                                  \
  }                                                                            \
  BENCHMARK(BM_##name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)

EFFECT(Floor, floorPass());
EFFECT(Normalize, Normalize::apply());
EFFECT(Equalize, Equalize::apply());
EFFECT(ValueStretch, ValueStretch::apply());
EFFECT(Saturate, Saturate::apply());
EFFECT(RotateHue, RotateHue::apply(60, true));
EFFECT(RotateHueColour, RotateHue::apply(60, false));
EFFECT(Invert, Invert::apply());
EFFECT(InvertAlpha, InvertAlpha::apply());
EFFECT(CorrectionMatrix, CorrectionMatrix::apply());
EFFECT(Desaturate, Desaturate::apply());
EFFECT(Colorize, Colorize::apply());
EFFECT(GaussianBlur3, GaussianBlur::apply(3, 0));
EFFECT(GaussianBlur39, GaussianBlur::apply(39, 0));
EFFECT(Sharpen, Sharpen::apply(50));
EFFECT(UnsharpMask, UnsharpMask::apply(3, 1.5, 0));
EFFECT(ConvolutionSharpen, ConvolutionMatrix::apply(100, 2, false));
EFFECT(ConvolutionEmbossLum, ConvolutionMatrix::apply(100, 4, true));
} // namespace
