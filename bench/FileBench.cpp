/*
 * Writes one synthetic picture to four files on first use, then times the program's readers on
 * them against bare decodes, raw reads and the building of an empty bitmap. The file benchmarks
 * reach the paths through files(), called before their timing loops, so the encoding stays out of
 * the results. Each benchmark counts side * side items per iteration, so their rates compare
 * directly.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>

#include "Photo.h"
#include "file/File.h"
#include "raster/Bitmap.h"

// Loading a 4096 x 4096 picture from each format, beside the bare decode of
// the same file by libpng or libjpeg into one plain row buffer (the floor the
// readers are measured against) and, for BMP and Targa, a bare fread.
namespace {
const int side = 4096;

// Appends the low bytes of v, least significant first, as BMP and Targa store numbers: put(b, 54,
// 4) adds 54, 0, 0, 0.
void put(std::vector<unsigned char> &b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++)
    b.push_back((unsigned char)(v >> (8 * i)));
}

// A bottom-up 24-bit BMP, as most programs write them.
void writeBmp(const std::string &path, const std::vector<unsigned char> &rgb) {
  std::vector<unsigned char> b = {'B', 'M'};
  put(b, 54 + side * side * 3, 4);
  put(b, 0, 4);
  // The pixels start after the 14-byte file header and the 40-byte info header, hence 54 here and
  // in the file size above.
  put(b, 54, 4);
  put(b, 40, 4);
  put(b, side, 4);
  put(b, side, 4);
  put(b, 1, 2);
  put(b, 24, 2);
  for (int i = 0; i < 6; i++)
    put(b, 0, 4);
  // BMP rows must fill a multiple of 4 bytes. At 4096 pixels a row takes 12288 bytes and needs no
  // padding; a side that is not a multiple of 4 would.
  for (int y = side - 1; y >= 0; y--)
    for (int x = 0; x < side; x++) {
      const unsigned char *p = &rgb[((size_t)y * side + x) * 3];
      b.insert(b.end(), {p[2], p[1], p[0]});
    }
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

// A top-down 32-bit Targa, as the program saves them.
void writeTarga(const std::string &path,
                const std::vector<unsigned char> &rgb) {
  std::vector<unsigned char> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put(b, side, 2);
  put(b, side, 2);
  b.push_back(32);
  // Bit 5 puts the first row at the top, and the low four bits declare 8 alpha bits per pixel.
  // Without bit 5 the rows would count as bottom-up.
  b.push_back(0x28);
  for (size_t i = 0; i < (size_t)side * side; i++)
    b.insert(b.end(), {rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 255});
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

struct Files {
  std::string png, jpeg, bmp, targa;
  Files() {
    const std::string base = "/tmp/pelmora-bench-" + std::to_string(side);
    png = base + ".png";
    jpeg = base + ".jpg";
    bmp = base + ".bmp";
    targa = base + ".tga";
    const std::vector<unsigned char> rgb = makePhoto(side);
    encodePng(png.c_str(), rgb.data(), side, false);
    encodeJpeg(jpeg.c_str(), rgb.data(), side, 90);
    writeBmp(bmp, rgb);
    writeTarga(targa, rgb);
  }
};

const Files &files() {
  // The static is built on the first call and shared afterwards, so one process encodes the files
  // once, whichever benchmarks are selected.
  static const Files f;
  return f;
}

void load(benchmark::State &state, Bitmap *(*reader)(const char *, int),
          const std::string &path) {
  for (auto _ : state) {
    Bitmap *bmp = reader(path.c_str(), 64);
    if (!bmp)
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(bmp);
    // The caller owns the bitmap a reader returns, so the timing covers freeing it as well as
    // loading.
    delete bmp;
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_LoadPng(benchmark::State &state) {
  load(state, File::loadPng, files().png);
}
void BM_LoadJpeg(benchmark::State &state) {
  load(state, File::loadJpeg, files().jpeg);
}
void BM_LoadBmp(benchmark::State &state) {
  load(state, File::loadBmp, files().bmp);
}
void BM_LoadTarga(benchmark::State &state) {
  load(state, File::loadTarga, files().targa);
}

void BM_FloorPng(benchmark::State &state) {
  const std::string &path = files().png;
  for (auto _ : state) {
    FILE *f = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                             nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a failure by jumping back here, which ends the
    // whole run.
    if (setjmp(png_jmpbuf(png)))
      std::abort();
    png_init_io(png, f);
    png_read_info(png, info);
    // The row size comes from the header just read: 4096 pixels of three bytes make 12288. The one
    // buffer is overwritten by each row, so no full picture is stored.
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); y++)
      png_read_row(png, row.data(), nullptr);
    benchmark::DoNotOptimize(row.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_FloorJpeg(benchmark::State &state) {
  const std::string &path = files().jpeg;
  for (auto _ : state) {
    FILE *f = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error manager must be in place before the decompressor is created, since creating it can
    // already report errors.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // The output width and component count are valid only once jpeg_start_decompress has run, so
    // the buffer cannot be sized earlier.
    std::vector<JSAMPLE> line((size_t)cinfo.output_width *
                              cinfo.output_components);
    JSAMPROW row = line.data();
    // jpeg_read_scanlines advances output_scanline itself, and jpeg_finish_decompress expects all
    // rows to have been read.
    while (cinfo.output_scanline < cinfo.output_height)
      jpeg_read_scanlines(&cinfo, &row, 1);
    benchmark::DoNotOptimize(line.data());
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

// Reading the file's bytes alone, row by row as the readers do.
void readOnly(benchmark::State &state, const std::string &path,
              size_t rowbytes) {
  std::vector<unsigned char> row(rowbytes);
  for (auto _ : state) {
    FILE *f = std::fopen(path.c_str(), "rb");
    // The header is not skipped, so the chunks are offset from the real rows. For the BMP, 4096
    // full reads of 12288 bytes leave 54 bytes, and that short read ends the loop.
    while (std::fread(row.data(), 1, row.size(), f) == row.size())
      benchmark::DoNotOptimize(row.data());
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

// The bitmap every reader builds before decoding: most of its cost is the
// kernel faulting in fresh pages.
void BM_NewBitmap(benchmark::State &state) {
  for (auto _ : state) {
    Bitmap *bmp = new Bitmap(side, side, 64);
    benchmark::DoNotOptimize(bmp->data);
    delete bmp;
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_FreadBmp(benchmark::State &state) {
  readOnly(state, files().bmp, side * 3);
}
void BM_FreadTarga(benchmark::State &state) {
  readOnly(state, files().targa, side * 4);
}
} // namespace

BENCHMARK(BM_LoadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTarga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreadTarga)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewBitmap)->Unit(benchmark::kMillisecond);
