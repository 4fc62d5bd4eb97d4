#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "FillPicture.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"

// Flood fill of a 4096 x 4096 picture (64-pixel border) from its centre: a
// flat picture, which the fill covers completely, and the noise "photograph"
// of FillPicture.h, where range 30 covers a large ragged region and range 0
// a speck. Each iteration restores the picture untimed. The "filled" counter
// is the share of the picture the fill changed.

namespace {
const int border = 64;

std::unique_ptr<Bitmap> makePicture(bool photo) {
  auto b =
      std::make_unique<Bitmap>(FillPicture::size, FillPicture::size, border);
  if (photo)
    FillPicture::paint(*b);
  else
    b->clear(FillPicture::flat_color);
  return b;
}

void copyPixels(const Bitmap &from, Bitmap &to) {
  std::copy(from.data, from.data + (size_t)from.w * from.h, to.data);
}

void runFill(benchmark::State &state, bool photo) {
  static const std::unique_ptr<Bitmap> pictures[2] = {makePicture(false),
                                                      makePicture(true)};
  const Bitmap &source = *pictures[photo];
  Bitmap work(FillPicture::size, FillPicture::size, border);
  const int range = (int)state.range(0);
  const int x = border + FillPicture::seed_x;
  const int y = border + FillPicture::seed_y;
  const int new_color = makeRgb(255, 0, 0);
  Blend::set(Blend::NORMAL);
  for (auto _ : state) {
    state.PauseTiming();
    copyPixels(source, work);
    state.ResumeTiming();
    work.fill(x, y, new_color, work.row[y][x], range);
    benchmark::DoNotOptimize(work.data);
  }
  long changed = 0;
  for (size_t i = 0; i < (size_t)work.w * work.h; i++)
    changed += work.data[i] != source.data[i];
  state.counters["filled"] =
      (double)changed / ((double)FillPicture::size * FillPicture::size);
  state.SetItemsProcessed(state.iterations() * FillPicture::size *
                          FillPicture::size);
}

void BM_FillFlat(benchmark::State &state) {
  runFill(state, false);
}
void BM_FillPhoto(benchmark::State &state) {
  runFill(state, true);
}
} // namespace

BENCHMARK(BM_FillFlat)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPhoto)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);
