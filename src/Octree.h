#ifndef PELMORA_OCTREE_H
#define PELMORA_OCTREE_H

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
};

#endif
