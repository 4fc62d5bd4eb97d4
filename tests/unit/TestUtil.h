#ifndef PELMORA_TEST_UTIL_H
#define PELMORA_TEST_UTIL_H

#include <FL/Fl.H>

#include <cstdio>
#include <string>

#include "raster/Pixel.h"

// The dark theme's border colours, as the program sets them at start-up.
inline void useDarkTheme() {
  Fl::set_color(49, 80, 80, 80);
  Fl::set_color(7, 64, 64, 64);
}

// A pixel as its channels, for failure messages that can be read.
inline std::string rgba(int c) {
  char s[48];
  std::snprintf(s, sizeof s, "(%d, %d, %d, %d)", getr(c), getg(c), getb(c),
                geta(c));
  return s;
}

// A small deterministic generator for test pictures.
struct TestRandom {
  unsigned state;
  explicit TestRandom(unsigned seed) : state(seed) {}
  unsigned next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int pixel() { return (int)(next() | next() << 24); }
};

// The program's generator (Math::rnd) restarted from a value it has just
// returned, so that a reference can replay the draws an operation makes next
// and a test can tell how many it made.
struct ProgramRandom {
  int seed;
  int next() {
    seed = (int)((unsigned)seed ^ ((unsigned)seed << 17));
    seed ^= seed >> 13;
    seed = (int)((unsigned)seed ^ ((unsigned)seed << 5));
    return seed;
  }
};

#endif
