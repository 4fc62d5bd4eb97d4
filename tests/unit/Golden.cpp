/*
 * Compares the clip rectangle of a bitmap with a stored PNG and reports the worst pixel, or
 * rewrites the PNG when the environment asks for it. Both pictures hold one int per pixel with red
 * in the low byte, which on a little-endian machine is the byte order of PNG_FORMAT_RGBA, so
 * libpng can read and write them directly. A mismatch also leaves two pictures on disk. A separate
 * generator builds repeatable input bitmaps.
 */
#include "Golden.h"

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "app/Project.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

namespace {
struct Picture {
  int w = 0, h = 0;
  std::vector<int> pixels;
};

bool readPng(const std::string &path, Picture *pic) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return false;
  image.format = PNG_FORMAT_RGBA;
  pic->w = image.width;
  pic->h = image.height;
  pic->pixels.assign((size_t)pic->w * pic->h, 0);
  return png_image_finish_read(&image, nullptr, pic->pixels.data(), 0,
                               nullptr) != 0;
}

bool writePng(const std::string &path, const Picture &pic) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = pic.w;
  image.height = pic.h;
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, pic.pixels.data(), 0,
                                 nullptr) != 0;
}

Picture clipOf(const Bitmap &bmp) {
  Picture pic;
  pic.w = bmp.clip_w;
  pic.h = bmp.clip_h;
  // The clip bounds are inclusive, hence the + 1 on the right. matchesGolden turns an index back
  // into x and y by dividing by w, so a row must add exactly w pixels.
  for (int y = bmp.clip_top; y <= bmp.clip_bottom; y++)
    pic.pixels.insert(pic.pixels.end(), bmp.row[y] + bmp.clip_left,
                      bmp.row[y] + bmp.clip_right + 1);
  return pic;
}

int channelDiff(int a, int b) {
  int d = 0;
  // Alpha counts like the colours: 0xff000010 against 0xfe000030 differs by 32 in red and 1 in
  // alpha, which gives 32.
  for (int shift = 0; shift < 32; shift += 8)
    d = std::max(d, std::abs(((a >> shift) & 255) - ((b >> shift) & 255)));
  return d;
}
} // namespace

testing::AssertionResult matchesGolden(const Bitmap &bmp, const char *name,
                                       int tolerance) {
  const std::string golden =
      std::string(PELMORA_SOURCE_DIR "/tests/golden/") + name + ".png";
  const Picture actual = clipOf(bmp);
  const char *update = std::getenv("PELMORA_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    if (!writePng(golden, actual))
      return testing::AssertionFailure() << "could not write " << golden;
    return testing::AssertionSuccess() << "updated " << golden;
  }

  Picture expected;
  if (!readPng(golden, &expected))
    return testing::AssertionFailure()
           << "no golden " << golden
           << " (run with PELMORA_UPDATE_GOLDENS=1 to create it)";
  // The loop below indexes both pictures with one counter, so the sizes must agree first.
  if (expected.w != actual.w || expected.h != actual.h)
    return testing::AssertionFailure()
           << name << ": " << actual.w << " x " << actual.h << ", golden is "
           << expected.w << " x " << expected.h;

  Picture diff = actual;
  int worst = 0, worst_at = 0;
  for (size_t i = 0; i < actual.pixels.size(); i++) {
    const int d = channelDiff(actual.pixels[i], expected.pixels[i]);
    if (d > worst) {
      worst = d;
      worst_at = (int)i;
    }
    // A difference of 3 shows as grey 48, and 16 or more as white.
    const int s = std::min(255, d * 16);
    diff.pixels[i] = makeRgb(s, s, s);
  }
  if (worst <= tolerance)
    return testing::AssertionSuccess();

  const std::string out = PELMORA_GOLDEN_FAILURES;
  mkdir(out.c_str(), 0755);
  writePng(out + "/" + name + ".actual.png", actual);
  writePng(out + "/" + name + ".diff.png", diff);
  return testing::AssertionFailure()
         << name << ": largest channel difference " << worst << " (allowed "
         << tolerance << ") at (" << worst_at % actual.w << ", "
         << worst_at / actual.w << "): " << rgba(actual.pixels[worst_at])
         << " instead of " << rgba(expected.pixels[worst_at]) << "; see "
         << out;
}

// The caller owns the returned bitmap.
Bitmap *goldenInput(int w, int h, unsigned seed) {
  Bitmap *bmp = new Bitmap(w, h, Project::overscroll);
  TestRandom rnd(seed);
  const int o = bmp->overscroll;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      // One number is drawn per pixel, noisy or not, so the sequence stays tied to the pixel
      // position.
      const unsigned n = rnd.next();
      int r = x * 255 / std::max(w - 1, 1);
      int g = y * 255 / std::max(h - 1, 1);
      int b = ((x / 8 + y / 8) & 1) ? 220 : 30;
      // Noise on one pixel in four, a bright disc in the middle.
      if ((n & 3) == 0) {
        r = (r + (int)(n >> 8) % 64) & 255;
        g = (g + (int)(n >> 16) % 64) & 255;
      }
      const int dx = x - w / 2, dy = y - h / 2;
      // The factor four keeps this in integers: at 64 x 64 the squared distance must be below 256,
      // a radius of 16.
      if (4 * (dx * dx + dy * dy) < std::min(w, h) * std::min(w, h) / 4)
        r = g = b = 250;
      // Alpha falls from left to right in the top quarter; with w = 64 the last column has 255 -
      // 251 = 4.
      const int a = y < h / 4 ? 255 - (x * 255 / std::max(w, 1)) : 255;
      bmp->row[y + o][x + o] = makeRgba(r, g, b, a);
    }
  return bmp;
}
