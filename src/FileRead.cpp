#include "File.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>

#include "Bitmap.h"
#include "FileSP.h"
#include "Pixel.h"

namespace {
// Deflate cannot expand one byte into more than 1032 (a 258-byte match coded
// in two bits), so a PNG shorter than its pixels / 1032 cannot be complete.
const long long deflate_max_ratio = 1032;

// A complete Huffman-coded JPEG spends at least a bit on every 8 x 8 block,
// and even a flat grey one stays under 300 pixels a byte. Beyond a few
// megapixels, a header claiming over 1024 pixels for each byte of its file
// is refused: libjpeg would make up the missing data as grey, up to a
// gigabyte of it from a 200-byte file.
const long long jpeg_max_pixels_per_byte = 1024;
const long long jpeg_small_pixels = 1LL << 22;

// The file's length in bytes, or -1 when it cannot be known (a pipe).
long long fileLength(FILE *file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return (long long)st.st_size;
}

bool sizeAccepted(long long w, long long h) {
  return w >= 1 && h >= 1 && w <= File::max_side && h <= File::max_side &&
         w * h <= File::max_pixels;
}

// Whether a file of the given length (-1 unknown) holds `bytes` past `start`.
bool holds(long long length, long long start, long long bytes) {
  return length < 0 || start + bytes <= length;
}

inline unsigned le16(const unsigned char *p) {
  return p[0] | (unsigned)p[1] << 8;
}

inline uint32_t le32(const unsigned char *p) {
  return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
         (uint32_t)p[3] << 24;
}

inline uint32_t be32(const unsigned char *p) {
  return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 |
         p[3];
}

inline int *pictureRow(Bitmap *bmp, int y) {
  return bmp->row[bmp->overscroll + y] + bmp->overscroll;
}

void convertRgb(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 3)
    dst[x] = makeRgb(src[0], src[1], src[2]);
}

void convertRgba(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 4)
    dst[x] = makeRgba(src[0], src[1], src[2], src[3]);
}

void convertGrey(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++)
    dst[x] = makeRgb(src[x], src[x], src[x]);
}

void convertBgr(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 3)
    dst[x] = makeRgb(src[2], src[1], src[0]);
}

void convertBgrMirrored(int *dst, const unsigned char *src, int w) {
  for (int x = w - 1; x >= 0; x--, src += 3)
    dst[x] = makeRgb(src[2], src[1], src[0]);
}

void convertBgra(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 4)
    dst[x] = makeRgba(src[2], src[1], src[0], src[3]);
}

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

// libpng returns here by long jump on any error, so nothing with a destructor
// may live in this function; the bitmap and buffers are plain pointers.
Bitmap *decodePng(FILE *file, ArraySource *array, long long length,
                  int overscroll) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png)
    return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }

  Bitmap *volatile bmp = nullptr;
  png_bytep volatile buffer = nullptr;
  png_bytepp volatile rows = nullptr;

  if (setjmp(png_jmpbuf(png))) {
    delete[] rows;
    delete[] buffer;
    delete bmp;
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }

  png_set_user_limits(png, File::max_side, File::max_side);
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
  if (!sizeAccepted(w, h) ||
      (length >= 0 && pixel_bytes > length * deflate_max_ratio))
    png_error(png, "image too large for its file");

  const int passes = png_set_interlace_handling(png);

  if (color_type == PNG_COLOR_TYPE_PALETTE)
    png_set_expand(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && depth < 8)
    png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_expand(png);
  if (depth == 16)
    png_set_strip_16(png);
  if (color_type == PNG_COLOR_TYPE_GRAY ||
      color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);

  png_read_update_info(png, info);
  const size_t rowbytes = png_get_rowbytes(png, info);
  // The transformations leave RGB or RGBA.
  void (*convert)(int *, const unsigned char *, int) =
      png_get_channels(png, info) == 3 ? convertRgb : convertRgba;

  bmp = new Bitmap(w, h, overscroll);

  if (passes < 2) {
    buffer = new png_byte[rowbytes];
    for (png_uint_32 y = 0; y < h; y++) {
      png_read_row(png, buffer, nullptr);
      convert(pictureRow(bmp, y), buffer, w);
    }
  } else {
    buffer = new png_byte[rowbytes * h];
    rows = new png_bytep[h];
    for (png_uint_32 y = 0; y < h; y++)
      rows[y] = buffer + rowbytes * y;
    png_read_image(png, rows);
    for (png_uint_32 y = 0; y < h; y++)
      convert(pictureRow(bmp, y), rows[y], w);
  }

  png_read_end(png, nullptr);
  delete[] rows;
  delete[] buffer;
  png_destroy_read_struct(&png, &info, nullptr);
  return bmp;
}

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

void jpg_exit(jpeg_common_struct *cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(((JpegError *)cinfo->err)->jump, 1);
}

// libjpeg returns here by long jump on any error (see decodePng).
Bitmap *decodeJpeg(FILE *file, long long length, int overscroll) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpg_exit;

  Bitmap *volatile bmp = nullptr;

  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete bmp;
    return nullptr;
  }

  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);

  const long long pixels = (long long)cinfo.image_width * cinfo.image_height;
  if (!sizeAccepted(cinfo.image_width, cinfo.image_height) ||
      (length >= 0 && pixels > jpeg_small_pixels &&
       pixels > length * jpeg_max_pixels_per_byte)) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }

  // libjpeg-turbo can write colour pictures as red, green, blue and an
  // opaque alpha byte, which on a little-endian machine is the pixel layout
  // itself: the rows are decoded straight into the bitmap.
  bool direct = false;
#if defined(JCS_EXTENSIONS) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (cinfo.out_color_space == JCS_RGB) {
    cinfo.out_color_space = JCS_EXT_RGBA;
    direct = true;
  }
#endif
  jpeg_start_decompress(&cinfo);
  const int w = cinfo.output_width;
  const int components = cinfo.output_components;
  if (!direct && components != 3 && components != 1) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(
      (j_common_ptr)&cinfo, JPOOL_IMAGE, (JDIMENSION)w * components, 1);
  void (*convert)(int *, const unsigned char *, int) =
      components == 3 ? convertRgb : convertGrey;

  bmp = new Bitmap(w, cinfo.output_height, overscroll);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = cinfo.output_scanline;
    if (direct) {
      JSAMPROW out = (JSAMPROW)pictureRow(bmp, y);
      jpeg_read_scanlines(&cinfo, &out, 1);
    } else {
      jpeg_read_scanlines(&cinfo, line, 1);
      convert(pictureRow(bmp, y), line[0], w);
    }
  }

  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return bmp;
}

// Reads h rows of rowbytes bytes in file order into picture rows 0, 1, ...
// (top down) or h - 1, h - 2, ...; null, with nothing kept, on a short read.
Bitmap *readRows(FILE *file, int w, int h, int overscroll, size_t rowbytes,
                 bool top_down,
                 void (*convert)(int *, const unsigned char *, int)) {
  Bitmap *bmp = new Bitmap(w, h, overscroll);
  std::vector<unsigned char> buffer(rowbytes);
  for (int i = 0; i < h; i++) {
    if (std::fread(buffer.data(), 1, rowbytes, file) != rowbytes) {
      delete bmp;
      return nullptr;
    }
    convert(pictureRow(bmp, top_down ? i : h - 1 - i), buffer.data(), w);
  }
  return bmp;
}
} // namespace

namespace File {
Bitmap *loadPng(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return nullptr;
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, file) != 8 || png_sig_cmp(sig, 0, 8) != 0)
    return nullptr;
  return decodePng(file, nullptr, fileLength(file), overscroll);
}

Bitmap *loadPngFromArray(const unsigned char *data, int overscroll) {
  ArraySource src = {data, 0, pngArrayEnd(data)};
  return decodePng(nullptr, &src, (long long)src.end, overscroll);
}

Bitmap *loadJpeg(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return nullptr;
  return decodeJpeg(file, fileLength(file), overscroll);
}

Bitmap *loadBmp(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return nullptr;

  // The 14-byte file header and the 40-byte information header.
  unsigned char header[54];
  if (std::fread(header, 1, sizeof(header), file) != sizeof(header))
    return nullptr;
  const uint32_t header_size = le32(header + 14);
  const long long width = (int32_t)le32(header + 18);
  const long long height = (int32_t)le32(header + 22);
  const unsigned bits = le16(header + 28);

  // Smaller information headers (OS/2's 12 bytes) lay out the fields
  // differently.
  if (bits != 24 || header_size < 40)
    return nullptr;
  const long long w = width < 0 ? -width : width;
  const long long h = height < 0 ? -height : height;
  if (!sizeAccepted(w, h))
    return nullptr;

  const long long excess = header_size - 40;
  const long long rowbytes = 3 * w + w % 4;
  if (!holds(fileLength(file), sizeof(header) + excess, rowbytes * h))
    return nullptr;
  if (excess > 0 && std::fseek(file, (long)excess, SEEK_CUR) != 0)
    return nullptr;

  return readRows(file, (int)w, (int)h, overscroll, (size_t)rowbytes,
                  height < 0, width < 0 ? convertBgrMirrored : convertBgr);
}

Bitmap *loadTarga(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return nullptr;

  unsigned char header[18];
  if (std::fread(header, 1, sizeof(header), file) != sizeof(header))
    return nullptr;
  const int id_length = header[0];
  const int map_type = header[1];
  const int image_type = header[2];
  const long long map_length = le16(header + 5);
  const int map_entry_bits = header[7];
  const int w = le16(header + 12);
  const int h = le16(header + 14);
  const int depth = header[16];
  const bool top_down = (header[17] & 0x20) != 0;

  if (image_type != 2 || (depth != 24 && depth != 32) || !sizeAccepted(w, h))
    return nullptr;

  const long long skip =
      id_length + (map_type ? map_length * ((map_entry_bits + 7) / 8) : 0);
  const long long rowbytes = (long long)w * (depth / 8);
  if (!holds(fileLength(file), sizeof(header) + skip, rowbytes * h))
    return nullptr;
  if (skip > 0 && std::fseek(file, (long)skip, SEEK_CUR) != 0)
    return nullptr;

  return readRows(file, w, h, overscroll, (size_t)rowbytes, top_down,
                  depth == 24 ? convertBgr : convertBgra);
}
} // namespace File
