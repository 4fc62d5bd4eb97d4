#ifndef PELMORA_BENCH_PHOTO_H
#define PELMORA_BENCH_PHOTO_H

#include <algorithm>
#include <cstdint>
#include <vector>

// A photo-like picture, side x side, red, green, blue: smooth gradients with
// a little deterministic noise, so that PNG and JPEG compress it about as
// well as a real one.
inline std::vector<unsigned char> makePhoto(int side) {
  std::vector<unsigned char> rgb((size_t)side * side * 3);
  uint32_t seed = 12345;
  for (int y = 0; y < side; y++)
    for (int x = 0; x < side; x++) {
      seed = seed * 1103515245u + 12345u;
      const int noise = (int)(seed >> 28) - 8;
      unsigned char *p = &rgb[((size_t)y * side + x) * 3];
      p[0] = (unsigned char)std::min(255, std::max(0, x / 16 + noise));
      p[1] = (unsigned char)std::min(255, std::max(0, y / 16 + noise));
      p[2] = (unsigned char)std::min(255, std::max(0, (x + y) / 32 - noise));
    }
  return rgb;
}

#endif
