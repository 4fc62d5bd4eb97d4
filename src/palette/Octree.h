#ifndef PELMORA_OCTREE_H
#define PELMORA_OCTREE_H

#include <cstddef>
#include <vector>

// A colour tree, eight levels deep, one level per channel bit from bit 7 down.
// Serves as the palette's lookup table and as a colour histogram.
class Octree {
public:
  struct node_type {
    float value;
    node_type *child[8];
  };
  node_type *root;

  Octree();
  ~Octree();
  Octree(const Octree &) = delete;
  Octree &operator=(const Octree &) = delete;

  void write(const int &r, const int &g, const int &b, const float &value);
  void writePath(const int &r, const int &g, const int &b, const float &value);
  float read(const int &r, const int &g, const int &b);
  // Empties the tree to a lone root of value 0, keeping the node memory for
  // reuse: refilling memory already in hand is several times quicker than
  // fresh pages for the 800,000 nodes of a lookup table.
  void clear();
  // Makes room for `nodes` nodes, the root included, after a clear, so that
  // filling the tree with up to that many cannot run out of memory part way.
  void reserve(std::size_t nodes);

private:
  // Nodes come from large blocks rather than one allocation each.
  node_type *newNode(float value);
  std::vector<node_type *> blocks;
  std::size_t blocks_in_use;
  int block_used;
};

#endif
