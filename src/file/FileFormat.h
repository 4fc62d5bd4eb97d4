#ifndef PELMORA_FILE_FORMAT_H
#define PELMORA_FILE_FORMAT_H

// What the image readers share: the size limits, byte order helpers and the
// row converters into the pixel layout. Private to file/.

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
} // namespace FileFormat

#endif
