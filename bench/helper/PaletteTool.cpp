// Helps bench/palette_vs_others.sh hand the palette benchmark's work to
// other programs and take their file handling out of their times.
//
//   pelmora_palette_tool palette N FILE.ppm
//       writes the N-colour palette that Create Palette makes of the
//       benchmark's photograph as an N x 1 picture (for -remap / -map)
//   pelmora_palette_tool pngcodec IN.png INDEXED.png
//       prints the milliseconds libpng takes to decode IN.png, and to write
//       the indexed picture INDEXED.png again as pngquant writes its output
//       (best compression, no row filter), each the best of three

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../FillPicture.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"

namespace {
double now() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int writePalette(int n, const char *path) {
  Bitmap b(FillPicture::size, FillPicture::size, 64);
  FillPicture::paint(b);
  Palette pal;
  Quantize::pca(&b, &pal, n);
  FILE *f = std::fopen(path, "wb");
  if (!f)
    return 2;
  std::fprintf(f, "P6\n%d 1\n255\n", pal.max);
  for (int i = 0; i < pal.max; i++) {
    const unsigned char rgb[3] = {(unsigned char)getr(pal.data[i]),
                                  (unsigned char)getg(pal.data[i]),
                                  (unsigned char)getb(pal.data[i])};
    std::fwrite(rgb, 1, 3, f);
  }
  return std::fclose(f) == 0 ? 0 : 2;
}

// A decoded PNG as libpng gives it, palette and all.
struct Png {
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0;
  std::vector<png_color> palette;
  std::vector<unsigned char> pixels;
  size_t stride = 0;
};

bool readPng(const char *path, Png *out) {
  FILE *f = std::fopen(path, "rb");
  if (!f)
    return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out->w, &out->h, &out->depth, &out->type, nullptr,
               nullptr, nullptr);
  png_colorp colours;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count))
    out->palette.assign(colours, colours + count);
  out->stride = png_get_rowbytes(png, info);
  out->pixels.resize(out->stride * out->h);
  for (png_uint_32 y = 0; y < out->h; y++)
    png_read_row(png, &out->pixels[y * out->stride], nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

bool writeIndexed(const Png &in, const char *path) {
  FILE *f = std::fopen(path, "wb");
  if (!f)
    return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_VALUE_NONE);
  png_set_IHDR(png, info, in.w, in.h, in.depth, in.type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!in.palette.empty())
    png_set_PLTE(png, info, in.palette.data(), (int)in.palette.size());
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < in.h; y++)
    png_write_row(png, &in.pixels[y * in.stride]);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

int codec(const char *input, const char *indexed) {
  double decode = 1e30, encode = 1e30;
  // Written beside the indexed file, in the script's own folder.
  const std::string again = std::string(indexed) + ".again.png";
  Png out;
  if (!readPng(indexed, &out) || out.palette.empty())
    return 2;
  for (int i = 0; i < 3; i++) {
    Png in;
    double t = now();
    if (!readPng(input, &in))
      return 2;
    decode = std::min(decode, now() - t);
    t = now();
    if (!writeIndexed(out, again.c_str()))
      return 2;
    encode = std::min(encode, now() - t);
  }
  std::remove(again.c_str());
  std::printf("%.0f %.0f\n", decode, encode);
  return 0;
}
} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "palette") == 0)
    return writePalette(std::atoi(argv[2]), argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "pngcodec") == 0)
    return codec(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: %s palette N FILE.ppm\n"
               "       %s pngcodec IN.png INDEXED.png\n",
               argv[0], argv[0]);
  return 2;
}
