// 24-bit Windows bitmaps.
#include <cstdint>
#include <cstdio>

#include "file/FileFormat.h"
#include "file/FileSP.h"

using namespace FileFormat;

namespace File {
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
} // namespace File

namespace File {
// A 54-byte header and the rows from the top, each padded with w mod 4 zero
// bytes to a multiple of four.
int writeBmp(const char *path, Bitmap *bmp) {
  const int w = bmp->clip_w, h = bmp->clip_h;
  const uint32_t rowbytes = 3 * (uint32_t)w + (uint32_t)w % 4;
  unsigned char header[54] = {'B', 'M'};
  putLe32(header + 2, rowbytes * (uint32_t)h + 54);
  putLe32(header + 10, 54);
  putLe32(header + 14, 40);
  putLe32(header + 18, (uint32_t)w);
  // A negative height: rows stored top to bottom.
  putLe32(header + 22, (uint32_t)-h);
  putLe16(header + 26, 1);
  putLe16(header + 28, 24);
  // 300 dots per inch, in pixels per metre.
  putLe32(header + 38, 11811);
  putLe32(header + 42, 11811);
  return writeRows(path, header, sizeof(header), bmp, rowbytes, packBgr);
}
} // namespace File
