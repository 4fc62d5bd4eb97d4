#ifndef PELMORA_VORONOI_H
#define PELMORA_VORONOI_H

#include <vector>

// The nearest of a set of seed points for every pixel of a rectangle, by
// squared Euclidean distance on integers, the seed of lowest index winning a
// tie: the answer of comparing every pixel with every seed, found through a
// grid of seed buckets instead.
//
// The pixels are taken a grid cell at a time. For a cell, the buckets are
// searched in growing square rings until no seed in a further ring can be
// as near to any pixel of the cell as the best worst case found so far (the
// smallest over the seeds of their greatest distance to the cell); the seeds
// that can be that near are the cell's candidates, and each pixel compares
// only those, in index order. The nearest seed of a pixel is never farther
// from it than any candidate is from the farthest pixel, so it is always one
// of them, and so is every seed tying with it. Of several seeds at one
// position only the first can ever be chosen; the others are left out.
class Voronoi {
public:
  struct Seed {
    int index, x, y;
  };
  // What one thread needs while it fills: room for every candidate.
  struct Scratch {
    std::vector<Seed> seed;
    std::vector<long long> reach;
    std::vector<int> x, v;
    std::vector<unsigned> dy2;
  };

  // Seeds i = 0 .. n - 1 (n >= 1) at (x[i], y[i]), all inside w x h.
  // Everything but the scratch is allocated here.
  Voronoi(const int *x, const int *y, int n, int w, int h);

  // The side of the grid's square cells, and so the height of the bands of
  // rows that fill takes best.
  int cell() const { return side; }
  Scratch scratch() const;

  // For every pixel (x, y) of the rectangle x1..x2, y1..y2 (inclusive,
  // inside w x h) rows[y][x] becomes value[i], i its nearest seed. Writes
  // nothing outside the rectangle, so bands may be filled concurrently, each
  // with its own scratch.
  void fill(int *const *rows, int x1, int y1, int x2, int y2, const int *value,
            Scratch &s) const;

private:
  int w, h, side, gw, gh;
  // The seeds kept, bucket after bucket: bucket b holds start[b] ..
  // start[b + 1] - 1.
  std::vector<int> start, sx, sy, id;

  int candidates(int i, int j, int x1, int y1, int x2, int y2,
                 Scratch &s) const;
  void fillTile(int *const *rows, int x1, int y1, int x2, int y2, int m,
                const int *value, Scratch &s) const;
};

#endif
