// Draws the program's desktop icon at a given size and writes it as PNG:
// the colour panel's hue ring on a rounded dark tile, crossed by a white
// brush stroke. The shapes are defined on the unit square, so every size is
// drawn afresh rather than scaled, each pixel sampled 4 x 4 times.
//
// Usage: make_app_icon SIZE OUTPUT.png

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
struct Rgba {
  float r, g, b, a;
};

// Over operator on straight (not premultiplied) colour.
Rgba over(Rgba dst, Rgba src) {
  const float a = src.a + dst.a * (1 - src.a);
  if (a <= 0)
    return {0, 0, 0, 0};
  auto mix = [&](float s, float d) {
    return (s * src.a + d * dst.a * (1 - src.a)) / a;
  };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

Rgba hueColor(float turns) {
  const float h = (turns - std::floor(turns)) * 6;
  const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
  switch ((int)h) {
  case 0:
    return {1, x, 0, 1};
  case 1:
    return {x, 1, 0, 1};
  case 2:
    return {0, 1, x, 1};
  case 3:
    return {0, x, 1, 1};
  case 4:
    return {x, 0, 1, 1};
  default:
    return {1, 0, x, 1};
  }
}

// Distance from p to the segment a-b.
float segmentDistance(float px, float py, float ax, float ay, float bx,
                      float by) {
  const float dx = bx - ax, dy = by - ay;
  float t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

Rgba sample(float x, float y) {
  Rgba c{0, 0, 0, 0};
  // Rounded tile.
  const float r = 0.18f;
  const float qx = std::max(std::fabs(x - 0.5f) - (0.46f - r), 0.0f);
  const float qy = std::max(std::fabs(y - 0.5f) - (0.46f - r), 0.0f);
  if (std::hypot(qx, qy) <= r)
    c = over(c, {80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1});
  // Hue ring.
  const float d = std::hypot(x - 0.5f, y - 0.5f);
  if (d >= 0.26f && d <= 0.36f)
    c = over(c, hueColor(std::atan2(y - 0.5f, x - 0.5f) / 6.2831853f));
  // Brush stroke with a darker outline, from lower left to upper right.
  const float s = segmentDistance(x, y, 0.24f, 0.76f, 0.76f, 0.24f);
  if (s <= 0.075f)
    c = over(c, {0.1f, 0.1f, 0.1f, 1});
  if (s <= 0.05f)
    c = over(c, {0.97f, 0.97f, 0.97f, 1});
  return c;
}

bool writePng(const char *path, int size,
              const std::vector<unsigned char> &px) {
  FILE *f = std::fopen(path, "wb");
  if (!f)
    return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; y++)
    png_write_row(png, const_cast<unsigned char *>(&px[(size_t)y * size * 4]));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: make_app_icon SIZE OUTPUT.png\n");
    return 1;
  }
  const int size = std::atoi(argv[1]);
  if (size < 1 || size > 4096) {
    std::fprintf(stderr, "make_app_icon: size must be 1 to 4096\n");
    return 1;
  }
  const int n = 4;
  std::vector<unsigned char> px((size_t)size * size * 4);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      // Average premultiplied samples, then un-premultiply.
      float r = 0, g = 0, b = 0, a = 0;
      for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
          const Rgba c =
              sample((x + (i + 0.5f) / n) / size, (y + (j + 0.5f) / n) / size);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      unsigned char *p = &px[((size_t)y * size + x) * 4];
      p[0] = a > 0 ? (unsigned char)std::lround(255 * r / a) : 0;
      p[1] = a > 0 ? (unsigned char)std::lround(255 * g / a) : 0;
      p[2] = a > 0 ? (unsigned char)std::lround(255 * b / a) : 0;
      p[3] = (unsigned char)std::lround(255 * a / (n * n));
    }
  if (!writePng(argv[2], size, px)) {
    std::fprintf(stderr, "make_app_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
