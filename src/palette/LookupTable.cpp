#include "palette/LookupTable.h"

#include <algorithm>

#include "palette/Octree.h"
#include "palette/Palette.h"

namespace {
using Node = Octree::node_type;

int answer(const Node *node) {
  return (int)node->value;
}

// Whether every colour of the cube of 4 x 4 x 4 under `node` (a node split
// on bit 1) has the same answer, and which: the common case, worth knowing
// without writing out the 64 answers.
bool uniform(const Node *node, int *v) {
  bool any = false;
  auto same = [&](int x) {
    if (!any) {
      any = true;
      *v = x;
    }
    return x == *v;
  };
  for (const Node *child : node->child) {
    if (!child) {
      if (!same(answer(node)))
        return false;
      continue;
    }
    for (const Node *leaf : child->child)
      if (!same(leaf ? answer(leaf) : answer(child)))
        return false;
  }
  return true;
}

// The 64 answers of a cube of 4 x 4 x 4 under `node`, a node split on bit
// 1. A read stops at the deepest node on its colour's path, so a colour
// without a child to go on to takes the value of the node it stopped at.
void block(const Node *node, unsigned char out[64]) {
  for (int i = 0; i < 8; i++) {
    const Node *child = node->child[i];
    const int r = (i & 1) << 1, g = (i >> 1 & 1) << 1, b = (i >> 2 & 1) << 1;
    for (int j = 0; j < 8; j++) {
      const Node *leaf = child ? child->child[j] : nullptr;
      const int v = leaf ? answer(leaf) : child ? answer(child) : answer(node);
      out[(r | (j & 1)) | (g | (j >> 1 & 1)) << 2 | (b | (j >> 2 & 1)) << 4] =
          (unsigned char)v;
    }
  }
}
} // namespace

LookupTable::LookupTable(Palette *pal) : cubes(1 << 18) {
  fill(pal->table->root, 7, 0, 0, 0);
}

// Node covers the cube of side 2 << bit at (r, g, b) and splits it on
// channel bit `bit`, red in the lowest bit of the child index.
void LookupTable::fill(const Node *node, int bit, int r, int g, int b) {
  if (bit == 1) {
    const int cube = r >> 2 | (g >> 2) << 6 | (b >> 2) << 12;
    int v;
    if (uniform(node, &v)) {
      cubes[cube] = (uint16_t)v;
    } else {
      unsigned char out[64];
      block(node, out);
      cubes[cube] = (uint16_t)(256 + blocks.size() / 64);
      blocks.insert(blocks.end(), out, out + 64);
    }
    return;
  }
  for (int i = 0; i < 8; i++) {
    const int cr = r | (i & 1) << bit, cg = g | (i >> 1 & 1) << bit,
              cb = b | (i >> 2 & 1) << bit;
    if (const Node *child = node->child[i]) {
      fill(child, bit - 1, cr, cg, cb);
      continue;
    }
    // A whole sub-cube of side 1 << bit has the node's answer.
    const int side = 1 << (bit - 2), v = answer(node);
    for (int z = cb >> 2; z < (cb >> 2) + side; z++)
      for (int y = cg >> 2; y < (cg >> 2) + side; y++)
        std::fill_n(&cubes[(cr >> 2) | y << 6 | z << 12], side, (uint16_t)v);
  }
}
