#include <benchmark/benchmark.h>

#include <memory>

#include "FillPicture.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"

// Blend::current once per pixel over a 4096 x 4096 picture, each mode in
// turn, beside a plain copy of the same pixels. Every pixel is written as the
// painting code writes it: target first, then the blend of the pixel with the
// paint colour, at a transparency that sweeps 0 to 255 along the row.

namespace {
const Bitmap &source() {
  static const std::unique_ptr<Bitmap> b = [] {
    auto p = std::make_unique<Bitmap>(FillPicture::size, FillPicture::size);
    FillPicture::paint(*p);
    return p;
  }();
  return *b;
}

Bitmap &destination() {
  static const std::unique_ptr<Bitmap> b =
      std::make_unique<Bitmap>(FillPicture::size, FillPicture::size);
  return *b;
}

void BM_Copy(benchmark::State &state) {
  const Bitmap &src = source();
  Bitmap &dst = destination();
  for (auto _ : state) {
    for (int y = 0; y < src.h; y++) {
      const int *s = src.row[y];
      int *d = dst.row[y];
      for (int x = 0; x < src.w; x++)
        d[x] = s[x];
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * src.w * src.h);
}

void BM_Blend(benchmark::State &state) {
  Bitmap &src = const_cast<Bitmap &>(source());
  Bitmap &dst = destination();
  const int mode = (int)state.range(0);
  const int paint = makeRgb(200, 120, 40);
  Blend::set(mode);
  for (auto _ : state) {
    for (int y = 0; y < src.h; y++) {
      const int *s = src.row[y];
      int *d = dst.row[y];
      for (int x = 0; x < src.w; x++) {
        Blend::target(&src, nullptr, x, y);
        d[x] = Blend::current(s[x], paint, x & 255);
      }
    }
    benchmark::ClobberMemory();
  }
  Blend::set(Blend::NORMAL);
  state.SetLabel(Blend::names[mode]);
  state.SetItemsProcessed(state.iterations() * src.w * src.h);
}
} // namespace

BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blend)
    ->DenseRange(0, Blend::MODE_COUNT - 1)
    ->Unit(benchmark::kMillisecond);
