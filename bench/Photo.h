#ifndef PELMORA_BENCH_PHOTO_H
#define PELMORA_BENCH_PHOTO_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>

// A photo-like picture, side x side, red, green, blue: smooth gradients with
// a little deterministic noise, so that PNG and JPEG compress it about as
// well as a real one.
inline std::vector<unsigned char> makePhoto(int side) {
  std::vector<unsigned char> rgb((size_t)side * side * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      seed = seed * 1103515245u + 12345u;
      const int noise = (int)(seed >> 28) - 8;
      unsigned char *p = &rgb[((size_t)y * side + x) * 3];
      p[0] = (unsigned char)std::min(255, std::max(0, x / 16 + noise));
      p[1] = (unsigned char)std::min(255, std::max(0, y / 16 + noise));
      p[2] = (unsigned char)std::min(255, std::max(0, (x + y) / 32 - noise));
    }
  return rgb;
}

// The bare codecs writing side x side pixels from a plain buffer: libpng with
// the default compression and filters (red, green, blue and, with alpha, an
// alpha byte per pixel), libjpeg from three-byte rows at a quality. They
// return fclose's result.
inline int encodePng(const char *path, const unsigned char *pixels, int side,
                     bool alpha) {
  FILE *f = std::fopen(path, "wb");
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)))
    std::abort();
  png_init_io(png, f);
  png_set_IHDR(png, info, side, side, 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t rowbytes = (size_t)side * (alpha ? 4 : 3);
  for (int y = 0; y < side; y++)
    png_write_row(png, pixels + (size_t)y * rowbytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f);
}

inline int encodeJpeg(const char *path, const unsigned char *rgb, int side,
                      int quality) {
  FILE *f = std::fopen(path, "wb");
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = side;
  cinfo.image_height = side;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = (JSAMPROW)(rgb + (size_t)cinfo.next_scanline * side * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fclose(f);
}

#endif
