/*
 * Stores values by colour in a tree walked from the root, one bit of each channel per step. Nodes
 * are handed out in order from blocks held until destruction, so clearing only rewinds the
 * position and later nodes overwrite the old ones.
 */
#include "palette/Octree.h"

#include <vector>

namespace {
const int block_nodes = 8192;

// Red 128, green 0 and blue 128 at bit 7 give 1 + 4 = 5.
inline int childIndex(const int &r, const int &g, const int &b, int bit) {
  return ((r >> bit) & 1) | (((g >> bit) & 1) << 1) | (((b >> bit) & 1) << 2);
}
} // namespace

Octree::Octree() : blocks_in_use(0), block_used(block_nodes) {
  root = newNode(0);
}

Octree::~Octree() {
  for (node_type *block : blocks)
    delete[] block;
}

void Octree::clear() {
  blocks_in_use = 0;
  block_used = block_nodes;
  root = newNode(0);
}

void Octree::reserve(std::size_t nodes) {
  const std::size_t needed = (nodes + block_nodes - 1) / block_nodes;
  if (blocks.size() >= needed)
    return;
  // With the room for the pointers taken first, only the blocks themselves
  // can fail, and each one taken is already held.
  blocks.reserve(needed);
  while (blocks.size() < needed)
    blocks.push_back(new node_type[block_nodes]);
}

Octree::node_type *Octree::newNode(float value) {
  if (block_used == block_nodes) {
    if (blocks_in_use == blocks.size())
      blocks.push_back(new node_type[block_nodes]);
    blocks_in_use++;
    block_used = 0;
  }
  node_type *node = &blocks[blocks_in_use - 1][block_used++];
  node->value = value;
  // Reused memory still holds old pointers, which would bring back parts of the cleared tree.
  for (node_type *&child : node->child)
    child = nullptr;
  return node;
}

void Octree::write(const int &r, const int &g, const int &b,
                   const float &value) {
  node_type *node = root;
  for (int bit = 7; bit >= 0; bit--) {
    node_type *&child = node->child[childIndex(r, g, b, bit)];
    if (!child)
      child = newNode(0);
    node = child;
  }
  node->value = value;
}

// Only nodes created here get the value; those already on the path keep theirs, so the first
// writer decides and an existing leaf does not change.
void Octree::writePath(const int &r, const int &g, const int &b,
                       const float &value) {
  node_type *node = root;
  for (int bit = 7; bit >= 0; bit--) {
    node_type *&child = node->child[childIndex(r, g, b, bit)];
    if (!child)
      child = newNode(value);
    node = child;
  }
}

float Octree::read(const int &r, const int &g, const int &b) {
  node_type *node = root;
  for (int bit = 7; bit >= 0; bit--) {
    node_type *child = node->child[childIndex(r, g, b, bit)];
    // The last node reached answers for the whole cube below it that has no node.
    if (!child)
      break;
    node = child;
  }
  return node->value;
}
