#ifndef PELMORA_PIXEL_H
#define PELMORA_PIXEL_H

// Channel packing shared by all pixel code: red | green << 8 | blue << 16 |
// alpha << 24.
inline int getr(int c) {
  return c & 0xff;
}
inline int getg(int c) {
  return (c >> 8) & 0xff;
}
inline int getb(int c) {
  return (c >> 16) & 0xff;
}
inline int geta(int c) {
  return (c >> 24) & 0xff;
}

inline int makeRgba(int r, int g, int b, int a) {
  return (int)((unsigned)r | (unsigned)g << 8 | (unsigned)b << 16 |
               (unsigned)a << 24);
}
inline int makeRgb(int r, int g, int b) {
  return makeRgba(r, g, b, 255);
}

// Luminance 0..255; the weights add up to 255 and the division truncates.
inline int getl(int c) {
  return (76 * getr(c) + 150 * getg(c) + 29 * getb(c)) / 255;
}

// A toolkit colour (red, green, blue in the top three bytes) as an opaque
// pixel, as the theme greys are turned into pixels.
inline int fltkToPixel(unsigned c) {
  return (int)(((c >> 24) & 0xff) | ((c >> 16) & 0xff) << 8 |
               ((c >> 8) & 0xff) << 16 | 0xff000000u);
}

// Wrapping 32-bit multiply followed by an arithmetic shift right by 8: the
// packed two-channel arithmetic (red and blue in one int) relies on
// two's-complement wrap-around, and only the masked low 24 bits are kept.
inline int mulShift8(int a, int k) {
  return (int)((unsigned)a * (unsigned)k) >> 8;
}

// c over the 16-pixel display checkerboard at position (x, y) with the
// checkerboard's weight k (0..255): dark grey 96 where (x >> 4) ^ (y >> 4) is
// even, light grey 160 otherwise. Two channels per multiply, red and blue in
// [00000000 BBBBBBBB 00000000 RRRRRRRR], green in [.. GGGGGGGG 00000000];
// the result is opaque.
inline int overCheckerboard(int c, int x, int y, int k) {
  const int g = (((x >> 4) ^ (y >> 4)) & 1) ? 0xa0 : 0x60;
  const int rb = (mulShift8((g | g << 16) - (c & 0xff00ff), k) + c) & 0xff00ff;
  const int gg = (mulShift8((g << 8) - (c & 0xff00), k) + c) & 0xff00;
  return rb | gg | (int)0xff000000;
}

#endif
