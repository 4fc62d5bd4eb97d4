/*
 * Keeps the reason for the last refused read and moves raw pixel rows between files and bitmaps. A
 * refusing reader returns through one of the fail functions, which store the reason in static
 * state and yield null; File::loadFile resets that state first and reports from it afterwards.
 * There is one slot, so a later refusal replaces an earlier one.
 */
#include "file/FileFormat.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <new>
#include <vector>

#include "file/SafeFile.h"

namespace FileFormat {
namespace {
char reason[256] = "";
bool for_memory = false;
} // namespace

const char *failure() {
  return reason[0] ? reason : "damaged";
}

bool failedForMemory() {
  return for_memory;
}

void resetFailure() {
  reason[0] = 0;
  for_memory = false;
}

Bitmap *fail(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(reason, sizeof(reason), format, args);
  va_end(args);
  for_memory = false;
  return nullptr;
}

Bitmap *failForMemory() {
  fail("out of memory");
  // Must follow fail, which clears the flag for every other reason.
  for_memory = true;
  return nullptr;
}

Bitmap *failForSize(long long w, long long h) {
  // 0 x 5 counts as damaged, while 40000 x 10 is over the limit, as a side exceeds 32768.
  if (w < 1 || h < 1)
    return fail("damaged (a %lld x %lld picture)", w, h);
  return fail("over the size limit (%lld x %lld; at most %d a side and %lld "
              "pixels)",
              w, h, File::max_side, File::max_pixels);
}

Bitmap *failToOpen(const FileSP &in) {
  switch (in.error()) {
  // FileSP's own code shares this switch with errno values, so it must differ from those listed.
  case FileSP::not_regular:
    return fail("not a regular file");
  case ENOENT:
    return fail("not found");
  case EACCES:
    return fail("permission denied");
  case ENOMEM:
    return failForMemory();
  default:
    return fail("%s", std::strerror(in.error()));
  }
}

Bitmap *newPicture(int w, int h, int overscroll) {
  try {
    return new Bitmap(w, h, overscroll);
  } catch (const std::bad_alloc &) {
    return failForMemory();
  }
}

Bitmap *readRows(FILE *file, int w, int h, int overscroll, size_t rowbytes,
                 bool top_down,
                 void (*convert)(int *, const unsigned char *, int)) {
  Bitmap *bmp = newPicture(w, h, overscroll);
  if (!bmp)
    return nullptr;
  std::vector<unsigned char> buffer(rowbytes);
  for (int i = 0; i < h; i++) {
    if (std::fread(buffer.data(), 1, rowbytes, file) != rowbytes) {
      delete bmp;
      return fail("damaged (the pixel data ends early)");
    }
    // Bottom-up with h = 3, the first row read lands in picture row 2.
    convert(pictureRow(bmp, top_down ? i : h - 1 - i), buffer.data(), w);
  }
  return bmp;
}

int writeRows(const char *path, const unsigned char *header, size_t header_size,
              Bitmap *bmp, size_t rowbytes,
              void (*pack)(unsigned char *, const int *, int)) {
  SafeFile out(path);
  FILE *file = out.get();
  if (!file || std::fwrite(header, 1, header_size, file) != header_size)
    return -1;
  // Zeroed once for all rows: pack leaves the padding alone, so a 5-pixel BMP row is 15 packed
  // bytes and one zero.
  std::vector<unsigned char> line(rowbytes, 0);
  for (int y = 0; y < bmp->clip_h; y++) {
    pack(line.data(), pictureRow(bmp, y), bmp->clip_w);
    if (std::fwrite(line.data(), 1, rowbytes, file) != rowbytes)
      return -1;
  }
  return out.commit();
}
} // namespace FileFormat
