// Times libvips operations on a picture held in memory, so that no codec
// time is counted: the picture is read and copied to memory first, and each
// run computes the whole result into memory.
//
//   vips_time FILE RUNS gaussblur SIGMA
//   vips_time FILE RUNS conv3x3 K1 .. K9
//   vips_time FILE RUNS sharpen SIGMA M1 M2
//
// Prints the median milliseconds of the runs. The thread count is libvips'
// own (VIPS_CONCURRENCY, default every core); its operation cache is off so
// that every run computes.
#include <vips/vips.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
int fail(const char *what) {
  std::fprintf(stderr, "vips_time: %s: %s\n", what, vips_error_buffer());
  return 1;
}
} // namespace

int main(int argc, char **argv) {
  if (VIPS_INIT(argv[0]) || argc < 5)
    return fail("usage");
  vips_cache_set_max(0);
  VipsImage *file = vips_image_new_from_file(argv[1], nullptr);
  if (!file)
    return fail(argv[1]);
  VipsImage *in = vips_image_copy_memory(file);
  if (!in)
    return fail("copy");
  const int runs = std::atoi(argv[2]);
  const char *op = argv[3];
  VipsImage *mask = nullptr;
  if (std::strcmp(op, "conv3x3") == 0) {
    if (argc < 13)
      return fail("conv3x3 needs nine weights");
    mask = vips_image_new_matrix(3, 3);
    for (int i = 0; i < 9; i++)
      *VIPS_MATRIX(mask, i % 3, i / 3) = std::atof(argv[4 + i]);
  }
  std::vector<double> ms;
  for (int r = 0; r < runs; r++) {
    const auto start = std::chrono::steady_clock::now();
    VipsImage *out = nullptr;
    int bad;
    if (std::strcmp(op, "gaussblur") == 0)
      bad = vips_gaussblur(in, &out, std::atof(argv[4]), nullptr);
    else if (mask)
      bad = vips_conv(in, &out, mask, "precision", VIPS_PRECISION_INTEGER,
                      nullptr);
    else if (std::strcmp(op, "sharpen") == 0 && argc >= 7)
      bad = vips_sharpen(in, &out, "sigma", std::atof(argv[4]), "m1",
                         std::atof(argv[5]), "m2", std::atof(argv[6]), "x1",
                         0.0, nullptr);
    else
      return fail(op);
    if (bad)
      return fail(op);
    VipsImage *result = vips_image_copy_memory(out);
    if (!result)
      return fail("compute");
    ms.push_back(std::chrono::duration<double, std::milli>(
                     std::chrono::steady_clock::now() - start)
                     .count());
    g_object_unref(result);
    g_object_unref(out);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%.1f\n", ms[ms.size() / 2]);
  return 0;
}
