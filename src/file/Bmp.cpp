// 24-bit Windows bitmaps.
#include <algorithm>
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
    return failToOpen(in);

  // The 14-byte file header and the 40-byte information header.
  unsigned char header[54];
  if (std::fread(header, 1, sizeof(header), file) != sizeof(header))
    return fail("damaged (the header ends early)");
  const uint32_t data_offset = le32(header + 10);
  const uint32_t header_size = le32(header + 14);
  const long long width = (int32_t)le32(header + 18);
  const long long height = (int32_t)le32(header + 22);
  const unsigned bits = le16(header + 28);
  const uint32_t compression = le32(header + 30);

  // Smaller information headers (OS/2's 12 bytes) lay out the fields
  // differently.
  if (header_size < 40)
    return fail("unsupported BMP variant (a %u-byte header)", header_size);
  if (bits != 24)
    return fail("unsupported BMP variant (%u bits per pixel)", bits);
  // Compression 3 (bit fields) keeps the rows uncompressed but would lay
  // the channels out as its masks say; none of the others is raw rows.
  if (compression != 0)
    return fail("unsupported BMP variant (compression %u)", compression);
  const long long w = width < 0 ? -width : width;
  const long long h = height < 0 ? -height : height;
  if (!sizeAccepted(w, h))
    return failForSize(w, h);

  // The pixels start where the file header says, which may leave a gap
  // after the headers (a colour table or padding). An offset into the
  // headers themselves is a writer's slip: the pixels then follow them.
  const long long start =
      std::max(14 + (long long)header_size, (long long)data_offset);
  const long long rowbytes = 3 * w + w % 4;
  if (!holds(fileLength(file), start, rowbytes * h))
    return fail("damaged (the file is too short for %lld x %lld pixels)", w, h);
  if (std::fseek(file, (long)start, SEEK_SET) != 0)
    return fail("damaged (the pixel data cannot be reached)");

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
