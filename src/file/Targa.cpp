// Uncompressed true-colour Targa files.
#include <cstdio>

#include "file/FileFormat.h"
#include "file/FileSP.h"

using namespace FileFormat;

namespace File {
Bitmap *loadTarga(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return failToOpen(in);

  unsigned char header[18];
  if (std::fread(header, 1, sizeof(header), file) != sizeof(header))
    return fail("damaged (the header ends early)");
  const int id_length = header[0];
  const int map_type = header[1];
  const int image_type = header[2];
  const long long map_length = le16(header + 5);
  const int map_entry_bits = header[7];
  const int w = le16(header + 12);
  const int h = le16(header + 14);
  const int depth = header[16];
  // Bit 5 of the descriptor byte is set when the first stored row is the top one; when clear, the
  // rows run from the bottom up.
  const bool top_down = (header[17] & 0x20) != 0;

  // The length check and row reads below rely on a fixed row size, so run-length coded files (type
  // 10) stop here.
  if (image_type != 2)
    return fail("unsupported Targa variant (image type %d)", image_type);
  if (depth != 24 && depth != 32)
    return fail("unsupported Targa variant (%d bits per pixel)", depth);
  if (!sizeAccepted(w, h))
    return failForSize(w, h);

  // A true-colour file may still carry a colour map, which is passed over unread. Entry sizes
  // round up to whole bytes: 256 entries of 15 bits take 256 x 2 = 512.
  const long long skip =
      id_length + (map_type ? map_length * ((map_entry_bits + 7) / 8) : 0);
  // Rows are unpadded: 100 pixels of 24 bits take 300 bytes. The 64-bit type keeps rowbytes * h
  // from overflowing.
  const long long rowbytes = (long long)w * (depth / 8);
  if (!holds(fileLength(file), sizeof(header) + skip, rowbytes * h))
    return fail("damaged (the file is too short for %d x %d pixels)", w, h);
  if (skip > 0 && std::fseek(file, (long)skip, SEEK_CUR) != 0)
    return fail("damaged (the pixel data cannot be reached)");

  return readRows(file, w, h, overscroll, (size_t)rowbytes, top_down,
                  depth == 24 ? convertBgr : convertBgra);
}
} // namespace File

namespace File {
// An 18-byte header and the rows from the top, blue, green, red, alpha.
int writeTarga(const char *path, Bitmap *bmp) {
  const int w = bmp->clip_w, h = bmp->clip_h;
  unsigned char header[18] = {};
  header[2] = 2; // uncompressed true colour
  putLe16(header + 12, (unsigned)w & 0xffff);
  putLe16(header + 14, (unsigned)h & 0xffff);
  // This depth must agree with the four-byte rows packBgra is given below.
  header[16] = 32;
  // Rows top to bottom; the alpha-bits count is left 0.
  header[17] = 0x20;
  return writeRows(path, header, sizeof(header), bmp, (size_t)w * 4, packBgra);
}
} // namespace File
