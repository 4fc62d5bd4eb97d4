#ifndef PELMORA_E2E_PICTURE_H
#define PELMORA_E2E_PICTURE_H

#include <set>
#include <utility>

#include "App.h"
#include "Layout.h"

// The default black picture as the canvas shows it at 1:1 from the origin:
// picture pixel (x, y) at view position (64 + x, 64 + y), opaque pixels
// exactly.
const int pic_x = view_x + 64, pic_y = view_y + 64;
// The part of the picture the 528 x 472 view shows.
const int pic_w = 528 - 64, pic_h = 472 - 64;

// Picture positions.
typedef std::set<std::pair<int, int>> Cells;

// The picture pixels that are not black.
inline Cells painted(const Shot &s) {
  Cells cells;
  for (int y = 0; y < pic_h; y++)
    for (int x = 0; x < pic_w; x++)
      if (s.at(pic_x + x, pic_y + y) != black)
        cells.insert({x, y});
  return cells;
}

#endif
