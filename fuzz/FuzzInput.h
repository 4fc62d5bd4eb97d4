#ifndef PELMORA_FUZZ_INPUT_H
#define PELMORA_FUZZ_INPUT_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file/File.h"
#include "raster/Bitmap.h"

// The readers take a path, so each input is written to one scratch file per
// process (in TMPDIR, normally a tmpfs) and read back from there.
inline const char *scratchFile() {
  static const std::string path = [] {
    const char *dir = std::getenv("TMPDIR");
    std::string p = std::string(dir && *dir ? dir : "/tmp") + "/pelmora-fuzz-" +
                    std::to_string(getpid());
    std::atexit([] { std::remove(scratchFile()); });
    return p;
  }();
  return path.c_str();
}

// Runs one reader on the input; a picture it returns must be within the
// accepted sizes and carry the requested border.
inline int readInput(Bitmap *(*reader)(const char *, int), const uint8_t *data,
                     size_t size) {
  FILE *f = std::fopen(scratchFile(), "wb");
  if (!f)
    std::abort();
  if (size && std::fwrite(data, 1, size, f) != size)
    std::abort();
  std::fclose(f);
  const int border = 2;
  Bitmap *bmp = reader(scratchFile(), border);
  if (bmp) {
    if (bmp->clip_w < 1 || bmp->clip_h < 1 || bmp->clip_w > File::max_side ||
        bmp->clip_h > File::max_side ||
        (long long)bmp->clip_w * bmp->clip_h > File::max_pixels ||
        bmp->w != bmp->clip_w + 2 * border)
      std::abort();
    delete bmp;
  }
  return 0;
}

#endif
