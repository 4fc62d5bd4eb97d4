// PNG reading and writing through libpng.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "file/FileFormat.h"
#include "file/FileSP.h"
#include "file/SafeFile.h"
#include "palette/Palette.h"

using namespace FileFormat;

namespace {
// Deflate cannot expand one byte into more than 1032 (a 258-byte match coded
// in two bits), so a PNG shorter than its pixels / 1032 cannot be complete.
const long long deflate_max_ratio = 1032;

// An embedded PNG: the read position and the end of its IEND chunk.
struct ArraySource {
  const unsigned char *data;
  size_t pos;
  size_t end;
};

void pngReadFromArray(png_structp png, png_bytep dst, png_size_t len) {
  ArraySource *src = (ArraySource *)png_get_io_ptr(png);
  if (len > src->end - src->pos)
    png_error(png, "read past the end of the embedded image");
  std::memcpy(dst, src->data + src->pos, len);
  src->pos += len;
}

// The embedded arrays carry no length; walking their chunk headers to IEND
// gives one, so that even a damaged icon cannot be read beyond its end.
size_t pngArrayEnd(const unsigned char *data) {
  size_t pos = 8;
  for (;;) {
    const uint32_t len = be32(data + pos);
    if (len > 0x7fffffffu)
      return pos + 8;
    const size_t next = pos + 12 + len;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
      return next;
    pos = next;
  }
}

// Ancillary chunk types other than tRNS, five bytes each.
const png_byte unused_chunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0"
                                 "oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
                                 "sTER\0tEXt\0tIME\0zTXt";

// libpng reports its errors here: the reason is kept for the message on
// standard error and the read abandoned. Its warnings say nothing the
// reason does not.
void pngError(png_structp png, png_const_charp message) {
  if (strcasestr(message, "out of memory"))
    failForMemory();
  else
    fail("damaged (%s)", message);
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// libpng returns here by long jump on any error, so nothing with a destructor
// may live in this function; the bitmap and buffer are plain pointers.
Bitmap *decodePng(FILE *file, ArraySource *array, long long length,
                  int overscroll) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                           pngError, pngWarning);
  if (!png)
    return failForMemory();
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return failForMemory();
  }

  Bitmap *volatile bmp = nullptr;
  png_bytep volatile buffer = nullptr;

  if (setjmp(png_jmpbuf(png))) {
    std::free(buffer);
    delete bmp;
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }

  // The size is checked as soon as the header is read, before anything is
  // allocated for the rows.
  // libpng reads a text or profile chunk whole, whatever length it claims,
  // before looking at it. Only tRNS changes the pixels, so every other
  // ancillary chunk is skipped unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, unused_chunks,
                              sizeof(unused_chunks) / 5);
  if (array) {
    png_set_read_fn(png, array, pngReadFromArray);
  } else {
    png_init_io(png, file);
    png_set_sig_bytes(png, 8);
  }

  png_read_info(png, info);
  png_uint_32 w, h;
  int depth, color_type, interlace;
  png_get_IHDR(png, info, &w, &h, &depth, &color_type, &interlace, nullptr,
               nullptr);
  const long long pixel_bytes =
      ((long long)w * h * png_get_channels(png, info) * depth + 7) / 8;
  if (!sizeAccepted(w, h)) {
    failForSize(w, h);
    png_longjmp(png, 1);
  }
  if (length >= 0 && pixel_bytes > length * deflate_max_ratio) {
    fail("damaged (the file is too short for %u x %u pixels)", (unsigned)w,
         (unsigned)h);
    png_longjmp(png, 1);
  }

  const int passes = png_set_interlace_handling(png);
  const bool interlaced = passes > 1;

  if (color_type == PNG_COLOR_TYPE_PALETTE)
    png_set_expand(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && depth < 8)
    png_set_expand(png);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (trns)
    png_set_expand(png);
  if (depth == 16)
    png_set_strip_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY ||
      color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  // An interlaced picture comes in seven passes over the rows, each filling
  // in only its own pixels, so its rows are decoded straight into the
  // picture rather than into a second picture-sized buffer: as red, green,
  // blue and alpha bytes (an opaque alpha byte added where the file has
  // none), the pixel layout itself on a little-endian machine. Other
  // pictures go through one row buffer, whose conversion is quicker than
  // libpng's filler.
  if (interlaced && !(color_type & PNG_COLOR_MASK_ALPHA) && !trns)
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const size_t rowbytes = png_get_rowbytes(png, info);
  // The transformations leave RGB or RGBA.
  void (*convert)(int *, const unsigned char *, int) =
      png_get_channels(png, info) == 3 ? convertRgb : convertRgba;

  bmp = newPicture(w, h, overscroll);
  if (!bmp)
    png_longjmp(png, 1);

  if (!interlaced) {
    buffer = (png_bytep)std::malloc(rowbytes);
    if (!buffer) {
      failForMemory();
      png_longjmp(png, 1);
    }
    for (png_uint_32 y = 0; y < h; y++) {
      png_read_row(png, buffer, nullptr);
      convert(pictureRow(bmp, y), buffer, w);
    }
  } else {
    if (rowbytes != (size_t)w * 4)
      png_error(png, "unexpected row layout");
    for (int pass = 0; pass < passes; pass++)
      for (png_uint_32 y = 0; y < h; y++)
        png_read_row(png, (png_bytep)pictureRow(bmp, y), nullptr);
#if __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
    for (png_uint_32 y = 0; y < h; y++)
      convertRgba(pictureRow(bmp, y), (const unsigned char *)pictureRow(bmp, y),
                  w);
#endif
  }

  png_read_end(png, nullptr);
  std::free(buffer);
  png_destroy_read_struct(&png, &info, nullptr);
  return bmp;
}

} // namespace

namespace File {
Bitmap *loadPng(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return failToOpen(in);
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, file) != 8 || png_sig_cmp(sig, 0, 8) != 0)
    return fail("damaged (no PNG signature)");
  return decodePng(file, nullptr, fileLength(file), overscroll);
}

Bitmap *loadPngFromArray(const unsigned char *data, int overscroll) {
  ArraySource src = {data, 0, pngArrayEnd(data)};
  return decodePng(nullptr, &src, (long long)src.end, overscroll);
}
} // namespace File

// --- Writing ---------------------------------------------------------------

namespace {
// The alpha levels of an indexed PNG are 255 / (levels - 1) apart, computed
// in single precision: for 8 levels the step is 36.428570, so the last level
// is 255 - trunc(7 x 36.428570) = 1, not 0.
float levelStep(int levels) {
  return 255.0f / (float)(levels - 1);
}

// libpng returns here by long jump on any error, so nothing with a
// destructor may live in this function; the row buffer is a plain pointer.
int encodePng(FILE *file, Bitmap *bmp, Palette *palette,
              const File::PngSettings &settings) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png)
    return -1;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return -1;
  }
  png_bytep volatile buffer = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    delete[] buffer;
    png_destroy_write_struct(&png, &info);
    return -1;
  }
  png_init_io(png, file);

  const int w = bmp->clip_w, h = bmp->clip_h;
  const bool indexed = settings.use_palette;
  const bool alpha = settings.use_alpha;
  const int levels = indexed && alpha ? settings.levels : 1;
  const int n = indexed ? palette->max : 0;
  const float step = levels > 1 ? levelStep(levels) : 255.0f;
  const int level_width = (int)step;

  if (indexed) {
    png_color colors[256] = {};
    png_byte trans[256] = {};
    for (int i = 0; i < levels; i++)
      for (int j = 0; j < n; j++) {
        const int c = palette->data[j];
        colors[i * n + j] = {(png_byte)getr(c), (png_byte)getg(c),
                             (png_byte)getb(c)};
        trans[i * n + j] = (png_byte)(255 - (int)((float)i * step));
      }
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colors, levels * n);
    if (alpha)
      png_set_tRNS(png, info, trans, levels * n, nullptr);
  } else {
    png_set_IHDR(png, info, w, h, 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);

  const bool direct = !indexed && alpha && pixels_are_rgba_bytes;
  if (!direct)
    buffer = new png_byte[(size_t)w * (indexed ? 1 : alpha ? 4 : 3)];
  for (int y = 0; y < h; y++) {
    const int *src = pictureRow(bmp, y);
    if (direct) {
      png_write_row(png, (png_const_bytep)src);
      continue;
    }
    if (indexed && alpha) {
      for (int x = 0; x < w; x++)
        buffer[x] = (png_byte)(palette->lookup(src[x]) +
                               n * ((255 - geta(src[x])) / level_width));
    } else if (indexed) {
      for (int x = 0; x < w; x++)
        buffer[x] = (png_byte)palette->lookup(src[x]);
    } else if (alpha) {
      packRgba(buffer, src, w);
    } else {
      packRgb(buffer, src, w);
    }
    png_write_row(png, buffer);
  }
  png_write_end(png, nullptr);
  delete[] buffer;
  png_destroy_write_struct(&png, &info);
  return 0;
}
} // namespace

namespace File {
bool pngPaletteFits(const PngSettings &settings, int n) {
  return !(settings.use_palette && settings.use_alpha &&
           settings.levels * n > 256);
}

int writePng(const char *path, Bitmap *bmp, Palette *palette,
             const PngSettings &settings) {
  PngSettings s = settings;
  // The options dialog keeps its field within 2..16; a level count outside
  // would divide by zero or overrun the 256 entries.
  s.levels = s.levels < 2 ? 2 : s.levels > 16 ? 16 : s.levels;
  if (s.use_palette &&
      (!palette || palette->max < 1 || !pngPaletteFits(s, palette->max)))
    return -1;
  SafeFile out(path);
  if (!out.get() || encodePng(out.get(), bmp, palette, s) != 0)
    return -1;
  return out.commit();
}
} // namespace File
