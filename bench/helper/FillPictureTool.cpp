// Writes the fill benchmark's pictures as PPM for other programs, and checks
// another program's fill of them against ours.
//
//   pelmora_fill_picture write photo|flat FILE.ppm
//   pelmora_fill_picture compare photo|flat RANGE RED GREEN BLUE FILE.ppm
//
// compare fills the picture from the benchmark's seed with the opaque colour
// given, and compares the region we change with the pixels of FILE.ppm that
// hold that colour. It prints both counts and the pixels where they disagree,
// and exits with 1 on a disagreement.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../FillPicture.h"
#include "raster/Bitmap.h"

namespace {
const int border = 64;

std::unique_ptr<Bitmap> makePicture(const char *kind) {
  auto b =
      std::make_unique<Bitmap>(FillPicture::size, FillPicture::size, border);
  if (std::strcmp(kind, "photo") == 0)
    FillPicture::paint(*b);
  else
    b->clear(FillPicture::flat_color);
  return b;
}

int writePpm(const Bitmap &b, const char *path) {
  FILE *f = std::fopen(path, "wb");
  if (!f)
    return -1;
  std::fprintf(f, "P6\n%d %d\n255\n", b.clip_w, b.clip_h);
  std::vector<unsigned char> line(3 * (size_t)b.clip_w);
  for (int y = b.clip_top; y <= b.clip_bottom; y++) {
    for (int x = 0; x < b.clip_w; x++) {
      const int c = b.row[y][b.clip_left + x];
      line[3 * x] = (unsigned char)getr(c);
      line[3 * x + 1] = (unsigned char)getg(c);
      line[3 * x + 2] = (unsigned char)getb(c);
    }
    std::fwrite(line.data(), 1, line.size(), f);
  }
  return std::fclose(f) == 0 ? 0 : -1;
}

// Reads a binary PPM of exactly w by h pixels with maxval 255.
bool readPpm(const char *path, int w, int h, std::vector<unsigned char> &rgb) {
  FILE *f = std::fopen(path, "rb");
  if (!f)
    return false;
  int fw = 0, fh = 0, maxval = 0;
  const bool ok = std::fscanf(f, "P6 %d %d %d", &fw, &fh, &maxval) == 3 &&
                  std::fgetc(f) != EOF && fw == w && fh == h && maxval == 255;
  rgb.resize(3 * (size_t)w * (size_t)h);
  const bool read =
      ok && std::fread(rgb.data(), 1, rgb.size(), f) == rgb.size();
  std::fclose(f);
  return read;
}
} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "write") == 0)
    return writePpm(*makePicture(argv[2]), argv[3]) == 0 ? 0 : 2;
  if (argc == 8 && std::strcmp(argv[1], "compare") == 0) {
    std::unique_ptr<Bitmap> b = makePicture(argv[2]);
    const int range = std::atoi(argv[3]);
    const int r = std::atoi(argv[4]), g = std::atoi(argv[5]),
              bl = std::atoi(argv[6]);
    std::vector<unsigned char> theirs;
    if (!readPpm(argv[7], b->clip_w, b->clip_h, theirs)) {
      std::fprintf(stderr, "cannot read %s\n", argv[7]);
      return 2;
    }
    Bitmap before(b->w, b->h);
    b->blit(&before, 0, 0, 0, 0, b->w, b->h);
    const int x = border + FillPicture::seed_x,
              y = border + FillPicture::seed_y;
    b->fill(x, y, makeRgb(r, g, bl), b->row[y][x], range);
    long ours = 0, other = 0, differ = 0;
    for (int j = 0; j < b->clip_h; j++) {
      for (int i = 0; i < b->clip_w; i++) {
        const bool a = b->row[border + j][border + i] !=
                       before.row[border + j][border + i];
        const unsigned char *p = &theirs[3 * ((size_t)j * b->clip_w + i)];
        const bool o = p[0] == r && p[1] == g && p[2] == bl;
        ours += a;
        other += o;
        differ += a != o;
      }
    }
    std::printf("filled by us %ld, by them %ld, disagreeing %ld\n", ours, other,
                differ);
    return differ == 0 ? 0 : 1;
  }
  std::fprintf(stderr,
               "usage: %s write photo|flat FILE.ppm\n"
               "       %s compare photo|flat RANGE R G B FILE.ppm\n",
               argv[0], argv[0]);
  return 2;
}
