#include "file/FileFormat.h"

#include <vector>

#include "file/SafeFile.h"

namespace FileFormat {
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

int writeRows(const char *path, const unsigned char *header, size_t header_size,
              Bitmap *bmp, size_t rowbytes,
              void (*pack)(unsigned char *, const int *, int)) {
  SafeFile out(path);
  FILE *file = out.get();
  if (!file || std::fwrite(header, 1, header_size, file) != header_size)
    return -1;
  std::vector<unsigned char> line(rowbytes, 0);
  for (int y = 0; y < bmp->clip_h; y++) {
    pack(line.data(), pictureRow(bmp, y), bmp->clip_w);
    if (std::fwrite(line.data(), 1, rowbytes, file) != rowbytes)
      return -1;
  }
  return out.commit();
}
} // namespace FileFormat
