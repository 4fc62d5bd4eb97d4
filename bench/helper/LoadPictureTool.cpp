// Loads one image file with the program's own reader and exits: our side of
// bench/load_vs_others.sh, timed as a fresh process like the other programs.
//
//   pelmora_load_picture FILE
//
// Exits with 1 when the file cannot be loaded.

#include <cstring>

#include "file/File.h"
#include "raster/Bitmap.h"

int main(int argc, char **argv) {
  if (argc != 2)
    return 2;
  const char *path = argv[1];
  const char *dot = std::strrchr(path, '.');
  const char *ext = dot ? dot + 1 : "";
  Bitmap *b = nullptr;
  if (!std::strcmp(ext, "png"))
    b = File::loadPng(path, 64);
  else if (!std::strcmp(ext, "jpg"))
    b = File::loadJpeg(path, 64);
  else if (!std::strcmp(ext, "bmp"))
    b = File::loadBmp(path, 64);
  else if (!std::strcmp(ext, "tga"))
    b = File::loadTarga(path, 64);
  const int ok = b != nullptr;
  delete b;
  return ok ? 0 : 1;
}
