/* Times libvips on the transform benchmark's work in memory, without files:
 * the photograph is read into memory first, and each operation's result is
 * written into a memory image.
 *
 *   vips_transform PICTURE.v THREADS RUNS
 *
 * Prints "NAME MS" for each operation, the best of RUNS. THREADS 0 leaves
 * libvips its default, every core. */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vips/vips.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* One run: the operation's result computed into memory. */
static double run(VipsImage *in, int op) {
  VipsImage *out = NULL;
  const double start = now_ms();
  int fail = 0;
  switch (op) {
  case 0:
    fail = vips_affine(in, &out, 0.5, 0, 0, 0.5, "interpolate",
                       vips_interpolate_new("bilinear"), NULL);
    break;
  case 1:
    fail = vips_affine(in, &out, 2, 0, 0, 2, "interpolate",
                       vips_interpolate_new("bilinear"), NULL);
    break;
  case 2:
    fail = vips_rotate(in, &out, 30, "interpolate",
                       vips_interpolate_new("nearest"), NULL);
    break;
  default:
    fail = vips_flip(in, &out, VIPS_DIRECTION_HORIZONTAL, NULL);
    break;
  }
  VipsImage *memory = vips_image_new_memory();
  if (fail || vips_image_write(out, memory))
    vips_error_exit(NULL);
  const double ms = now_ms() - start;
  g_object_unref(memory);
  g_object_unref(out);
  return ms;
}

int main(int argc, char **argv) {
  if (VIPS_INIT(argv[0]) || argc != 4)
    vips_error_exit("usage: vips_transform PICTURE.v THREADS RUNS");
  const int threads = atoi(argv[2]), runs = atoi(argv[3]);
  if (threads > 0)
    vips_concurrency_set(threads);
  /* No operation cache: every run computes its result afresh. */
  vips_cache_set_max(0);
  VipsImage *file = vips_image_new_from_file(argv[1], NULL);
  VipsImage *in = file ? vips_image_copy_memory(file) : NULL;
  if (!in)
    vips_error_exit(NULL);
  const char *names[] = {"Scale50", "Scale200", "Rotate30", "FlipHorizontal"};
  for (int op = 0; op < 4; op++) {
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
      const double ms = run(in, op);
      if (ms < best)
        best = ms;
    }
    printf("%s %.1f\n", names[op], best);
  }
  g_object_unref(in);
  g_object_unref(file);
  vips_shutdown();
  return 0;
}
