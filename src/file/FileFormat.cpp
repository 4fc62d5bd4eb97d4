#include "file/FileFormat.h"

#include <vector>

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
} // namespace FileFormat
