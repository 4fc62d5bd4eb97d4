#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef PELMORA_HAVE_LIBIMAGEQUANT
#include <libimagequant.h>
#endif

#include "FillPicture.h"
#include "app/Project.h"
#include "fx/ApplyPalette.h"
#include "fx/Frame.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"

// Palette generation and dithering on the 4096 x 4096 noise photograph of
// FillPicture.h, on one thread, as bench/palette_vs_others.sh compares them
// with other programs: Create Palette with 256 colours (beside libimagequant,
// the library under pngquant and libvips' palette saving, quantizing the
// same pixels in the same process), and Apply Palette with Floyd-Steinberg
// to the picture's own 16-colour palette.
namespace {
const int border = 64;

const Bitmap &photo() {
  static const std::unique_ptr<Bitmap> b = [] {
    auto p =
        std::make_unique<Bitmap>(FillPicture::size, FillPicture::size, border);
    FillPicture::paint(*p);
    return p;
  }();
  return *b;
}

void BM_CreatePalette256(benchmark::State &state) {
  Parallel::setThreads(1);
  Bitmap &b = const_cast<Bitmap &>(photo());
  Palette pal;
  for (auto _ : state) {
    Quantize::pca(&b, &pal, 256);
    benchmark::DoNotOptimize(pal.data);
  }
  Parallel::setThreads(0);
}
BENCHMARK(BM_CreatePalette256)->Unit(benchmark::kMillisecond);

#ifdef PELMORA_HAVE_LIBIMAGEQUANT
// The clip rectangle as tightly packed RGBA rows, the form libimagequant
// reads (our pixels are already red, green, blue, alpha in memory).
void BM_CreatePalette256LibImageQuant(benchmark::State &state) {
  const Bitmap &b = photo();
  std::vector<int> rgba((size_t)b.clip_w * b.clip_h);
  for (int y = 0; y < b.clip_h; y++)
    std::copy(b.row[b.clip_top + y] + b.clip_left,
              b.row[b.clip_top + y] + b.clip_left + b.clip_w,
              &rgba[(size_t)y * b.clip_w]);
  for (auto _ : state) {
    liq_attr *attr = liq_attr_create();
    liq_set_max_colors(attr, 256);
    liq_image *image =
        liq_image_create_rgba(attr, rgba.data(), b.clip_w, b.clip_h, 0);
    liq_result *result = nullptr;
    if (liq_image_quantize(image, attr, &result) != LIQ_OK)
      state.SkipWithError("libimagequant failed");
    else
      benchmark::DoNotOptimize(liq_get_palette(result));
    liq_result_destroy(result);
    liq_image_destroy(image);
    liq_attr_destroy(attr);
  }
}
BENCHMARK(BM_CreatePalette256LibImageQuant)->Unit(benchmark::kMillisecond);
#endif

void BM_ApplyPaletteFloyd16(benchmark::State &state) {
  Parallel::setThreads(1);
  Project::init();
  Undo::init();
  Bitmap &source = const_cast<Bitmap &>(photo());
  Quantize::pca(&source, Project::palette, 16);
  Project::replaceImage(new Bitmap(source.clip_w, source.clip_h, border));
  Bitmap *b = Project::bmp;
  FX::bmp = b;
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(source.data, source.data + (size_t)source.w * source.h, b->data);
    state.ResumeTiming();
    ApplyPalette::apply(ApplyPalette::FLOYD, false, false);
    benchmark::DoNotOptimize(b->data);
  }
  Parallel::setThreads(0);
}
BENCHMARK(BM_ApplyPaletteFloyd16)->Unit(benchmark::kMillisecond);
} // namespace
