#ifndef PELMORA_FILE_FORMAT_H
#define PELMORA_FILE_FORMAT_H

// What the image readers and writers share: the size limits, byte order
// helpers and the row converters into and out of the pixel layout. Private
// to file/.

#include <cstdint>
#include <cstdio>

#include <sys/stat.h>

#include "file/File.h"
#include "file/FileSP.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace FileFormat {
// The file's length in bytes, or -1 when it cannot be known (a pipe).
inline long long fileLength(FILE *file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
    return -1;
  return (long long)st.st_size;
}

inline bool sizeAccepted(long long w, long long h) {
  return w >= 1 && h >= 1 && w <= File::max_side && h <= File::max_side &&
         w * h <= File::max_pixels;
}

// Whether a file of the given length (-1 unknown) holds `bytes` past `start`.
inline bool holds(long long length, long long start, long long bytes) {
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

inline void convertRgb(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 3)
    dst[x] = makeRgb(src[0], src[1], src[2]);
}

inline void convertRgba(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 4)
    dst[x] = makeRgba(src[0], src[1], src[2], src[3]);
}

inline void convertGrey(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++)
    dst[x] = makeRgb(src[x], src[x], src[x]);
}

inline void convertBgr(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 3)
    dst[x] = makeRgb(src[2], src[1], src[0]);
}

inline void convertBgrMirrored(int *dst, const unsigned char *src, int w) {
  for (int x = w - 1; x >= 0; x--, src += 3)
    dst[x] = makeRgb(src[2], src[1], src[0]);
}

inline void convertBgra(int *dst, const unsigned char *src, int w) {
  for (int x = 0; x < w; x++, src += 4)
    dst[x] = makeRgba(src[2], src[1], src[0], src[3]);
}

// Picture rows out, the reverse of the converters above: w pixels into
// 3 or 4 bytes each.
inline void packRgb(unsigned char *dst, const int *src, int w) {
  for (int x = 0; x < w; x++, dst += 3) {
    dst[0] = (unsigned char)getr(src[x]);
    dst[1] = (unsigned char)getg(src[x]);
    dst[2] = (unsigned char)getb(src[x]);
  }
}

inline void packRgba(unsigned char *dst, const int *src, int w) {
  for (int x = 0; x < w; x++, dst += 4) {
    dst[0] = (unsigned char)getr(src[x]);
    dst[1] = (unsigned char)getg(src[x]);
    dst[2] = (unsigned char)getb(src[x]);
    dst[3] = (unsigned char)geta(src[x]);
  }
}

inline void packBgr(unsigned char *dst, const int *src, int w) {
  for (int x = 0; x < w; x++, dst += 3) {
    dst[0] = (unsigned char)getb(src[x]);
    dst[1] = (unsigned char)getg(src[x]);
    dst[2] = (unsigned char)getr(src[x]);
  }
}

inline void packBgra(unsigned char *dst, const int *src, int w) {
  for (int x = 0; x < w; x++, dst += 4) {
    dst[0] = (unsigned char)getb(src[x]);
    dst[1] = (unsigned char)getg(src[x]);
    dst[2] = (unsigned char)getr(src[x]);
    dst[3] = (unsigned char)geta(src[x]);
  }
}

// Whether a pixel's bytes in memory are red, green, blue, alpha, so that a
// picture row can go to a codec as it is.
constexpr bool pixels_are_rgba_bytes =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

inline void putLe16(unsigned char *p, unsigned v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
}

inline void putLe32(unsigned char *p, uint32_t v) {
  putLe16(p, v & 0xffff);
  putLe16(p + 2, v >> 16);
}

// Why the last read refused its file, for the message on standard error.
// The readers record it as they refuse; File::loadFile prints it.
const char *failure();
bool failedForMemory();
void resetFailure();
// Records a reason (printf-style) and returns null, for `return fail(...)`.
Bitmap *fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
Bitmap *failForMemory();
// The reason for a size that sizeAccepted refuses.
Bitmap *failForSize(long long w, long long h);
// The reason a FileSP could not open its file.
Bitmap *failToOpen(const FileSP &in);

// A picture of w by h in a border, or null (with the reason) when there is
// no memory for it.
Bitmap *newPicture(int w, int h, int overscroll);

// Reads h rows of rowbytes bytes in file order into picture rows 0, 1, ...
// (top down) or h - 1, h - 2, ...; null, with nothing kept, on a short read.
Bitmap *readRows(FILE *file, int w, int h, int overscroll, size_t rowbytes,
                 bool top_down,
                 void (*convert)(int *, const unsigned char *, int));
// Writes the header, then the picture rows from the top, each packed into
// rowbytes bytes (zero padding after what pack fills), through a SafeFile:
// 0, or -1 with any existing file left as it was.
int writeRows(const char *path, const unsigned char *header, size_t header_size,
              Bitmap *bmp, size_t rowbytes,
              void (*pack)(unsigned char *, const int *, int));
} // namespace FileFormat

#endif
