#include <benchmark/benchmark.h>

#include "FillPicture.h"
#include "app/Project.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "transform/Transform.h"
#include "transform/Transforms.h"

// The Image menu's commands on the fill benchmark's 4096 x 4096 photograph,
// whole: the undo snapshot, the new picture, the pass in row bands and the
// installation, without a window (the progress calls then only poll Esc).
// The first argument is the thread count, 0 for every core. The picture and
// an empty history are restored between runs without timing them, so every
// run stores its snapshot afresh, as the first edit of a session does.
// bench/transform_vs_others.sh sets these beside other programs.
namespace {
const int side = FillPicture::size;

void restore() {
  static Bitmap *photo = [] {
    Bitmap *b = new Bitmap(side, side, Project::overscroll);
    FillPicture::paint(*b);
    return b;
  }();
  Bitmap *b = new Bitmap(side, side, Project::overscroll);
  photo->blit(b, 0, 0, 0, 0, photo->w, photo->h);
  Project::replaceImage(b);
  Undo::init();
}

template <typename Command> void run(benchmark::State &state, Command command) {
  Parallel::setThreads((int)state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    restore();
    state.ResumeTiming();
    command();
    benchmark::ClobberMemory();
  }
  Parallel::setThreads(0);
  Undo::init();
}

void BM_TransformScale50(benchmark::State &state) {
  run(state, [] { Scale::apply(side / 2, side / 2, false); });
}
void BM_TransformScale200(benchmark::State &state) {
  run(state, [] { Scale::apply(side * 2, side * 2, false); });
}
void BM_TransformRotate30(benchmark::State &state) {
  run(state, [] { Rotate::apply(30, 1, Project::overscroll, false); });
}
void BM_TransformFlipHorizontal(benchmark::State &state) {
  run(state, Transform::mirror);
}
void BM_TransformFlipVertical(benchmark::State &state) {
  run(state, Transform::flip);
}
// The snapshot alone, to tell what the history adds to each command.
void BM_TransformSnapshot(benchmark::State &state) {
  run(state, [] { Undo::push(); });
}

#define TRANSFORM_BENCHMARK(name)                                              \
  BENCHMARK(name)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()
TRANSFORM_BENCHMARK(BM_TransformScale50);
TRANSFORM_BENCHMARK(BM_TransformScale200);
TRANSFORM_BENCHMARK(BM_TransformRotate30);
TRANSFORM_BENCHMARK(BM_TransformFlipHorizontal);
TRANSFORM_BENCHMARK(BM_TransformFlipVertical);
BENCHMARK(BM_TransformSnapshot)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
