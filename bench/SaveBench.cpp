#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Photo.h"
#include "file/File.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// Saving a 4096 x 4096 photograph as the menu command does (PNG with the
// default options: RGBA, default compression and filters; JPEG at the
// default quality 95), beside libpng and libjpeg writing the same rows from
// a plain buffer with the same settings: the floor. Every save makes a new
// file, removed between runs. The picture is also written to
// /tmp/pelmora-save-4096.pam for bench/save_vs_others.sh.
namespace {
const int side = 4096;
const int quality = 95;

struct Picture {
  Bitmap *bmp;
  std::vector<unsigned char> rgba, rgb;
  Picture() : bmp(new Bitmap(side, side, 64)), rgb(makePhoto(side)) {
    rgba.resize((size_t)side * side * 4);
    for (size_t i = 0; i < (size_t)side * side; i++) {
      rgba[4 * i] = rgb[3 * i];
      rgba[4 * i + 1] = rgb[3 * i + 1];
      rgba[4 * i + 2] = rgb[3 * i + 2];
      rgba[4 * i + 3] = 255;
    }
    for (int y = 0; y < side; y++)
      for (int x = 0; x < side; x++) {
        const unsigned char *p = &rgb[((size_t)y * side + x) * 3];
        bmp->row[64 + y][64 + x] = makeRgb(p[0], p[1], p[2]);
      }
    FILE *f = std::fopen("/tmp/pelmora-save-4096.pam", "wb");
    std::fprintf(f,
                 "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\n"
                 "TUPLTYPE RGB_ALPHA\nENDHDR\n",
                 side, side);
    std::fwrite(rgba.data(), 1, rgba.size(), f);
    std::fclose(f);
  }
};

const Picture &picture() {
  static const Picture p;
  return p;
}

const std::string out = "/tmp/pelmora-bench-saved";

// Times save(path) with a fresh file each time.
template <class F> void saving(benchmark::State &state, F save) {
  picture();
  for (auto _ : state) {
    state.PauseTiming();
    unlink(out.c_str());
    state.ResumeTiming();
    if (save(out.c_str()) != 0)
      state.SkipWithError("save failed");
  }
  unlink(out.c_str());
  state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_SavePng(benchmark::State &state) {
  saving(state, [](const char *path) {
    return File::writePng(path, picture().bmp, nullptr, File::PngSettings());
  });
}

void BM_SavePngFloor(benchmark::State &state) {
  saving(state, [](const char *path) {
    return encodePng(path, picture().rgba.data(), side, true);
  });
}

void BM_SaveJpeg(benchmark::State &state) {
  saving(state, [](const char *path) {
    return File::writeJpeg(path, picture().bmp, quality);
  });
}

void BM_SaveJpegFloor(benchmark::State &state) {
  saving(state, [](const char *path) {
    return encodeJpeg(path, picture().rgb.data(), side, quality);
  });
}

BENCHMARK(BM_SavePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePngFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveJpegFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
