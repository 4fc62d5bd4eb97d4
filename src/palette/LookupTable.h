#ifndef PELMORA_LOOKUP_TABLE_H
#define PELMORA_LOOKUP_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "palette/Octree.h"

class Palette;

// A palette's lookup for every 24-bit colour at once: the index
// Palette::lookup gives, found with one or two reads instead of a walk down
// the tree. For passes that look up every pixel of a picture.
//
// The palette's tree is sampled every 4 levels of each channel and refined
// only along the palette's own colours, so almost every cube of 4 x 4 x 4
// colours has one answer. The table keeps one entry per cube (512 KB, small
// enough to stay in the cache while a picture is dithered) and a block of 64
// answers for the few cubes that differ inside.
class LookupTable {
public:
  explicit LookupTable(Palette *pal);
  int operator()(int c) const {
    const int cube = (c >> 2 & 0x3f) | (c >> 4 & 0xfc0) | (c >> 6 & 0x3f000);
    const int v = cubes[cube];
    if (v < 256)
      return v;
    return blocks[(std::size_t)(v - 256) * 64 +
                  ((c & 3) | (c >> 6 & 0xc) | (c >> 12 & 0x30))];
  }

private:
  // Per cube, (r >> 2) | (g >> 2) << 6 | (b >> 2) << 12: its answer, or 256
  // plus the number of its block. In a block, (r & 3) | (g & 3) << 2 |
  // (b & 3) << 4.
  std::vector<uint16_t> cubes;
  std::vector<unsigned char> blocks;

  void fill(const Octree::node_type *node, int bit, int r, int g, int b);
};

#endif
