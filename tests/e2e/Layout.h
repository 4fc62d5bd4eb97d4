#ifndef PELMORA_E2E_LAYOUT_H
#define PELMORA_E2E_LAYOUT_H

#include <vector>

#include "App.h"

// Window coordinates of the main window's controls at 800 x 600.
const unsigned black = 0;
const unsigned dark_panel = rgb(80, 80, 80), dark_border = rgb(64, 64, 64);
const unsigned dark_fg = rgb(248, 248, 248);

// The tool strip: six 32 x 32 cells in a column.
inline void toolCell(int i, int *x, int *y) {
  *x = 8 + 16;
  *y = 64 + 20 + 32 * i + 16;
}
const int preview_x = 56, preview_y = 84; // brush preview, 96 x 96
const int size_x = 56, size_y = 188;      // size strip, 16 cells of 6
const int mode_x = 56, mode_y = 308;      // paint mode list
const int edge_x = 56, edge_y = 340;      // soft edge strip
const int swatch_x = 696, swatch_y = 188; // 96 x 48
const int hex_x = 728, hex_y = 244;       // 64 x 24
const int trans_x = 696, trans_y = 380;   // 96 x 24
const int blend_x = 696, blend_y = 412;
const int info_x = 118, info_y = 580; // status message
const int view_x = 160, view_y = 64;  // canvas, 528 x 472

// The pixels of a rectangle, to compare regions between screenshots.
inline std::vector<unsigned> region(const Shot &s, int x, int y, int w, int h) {
  std::vector<unsigned> px;
  for (int j = y; j < y + h; j++)
    for (int i = x; i < x + w; i++)
      px.push_back(s.at(i, j));
  return px;
}

inline bool allEqual(const Shot &s, int x, int y, int w, int h, unsigned c) {
  for (unsigned p : region(s, x, y, w, h))
    if (p != c)
      return false;
  return true;
}

#endif
