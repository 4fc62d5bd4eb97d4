#ifndef PELMORA_SWEEP_AA_H
#define PELMORA_SWEEP_AA_H

class Brush;
class Map;

// The brush swept along an anti-aliased shape: the same coverage as
// Map::lineAA (or Map::ovalAA) from (x1, y1) + p to (x2, y2) + p for every
// solid brush point p, in one pass over the swept band. Each returns false,
// with the map untouched, when it cannot give exactly that: when some of
// the shapes would reach the map's last row or column, where deposits are
// dropped one by one, or when there is no memory for the sweep; the caller
// then draws the shapes themselves.
namespace SweepAA {
bool line(Map &map, const Brush &brush, int x1, int y1, int x2, int y2);
bool oval(Map &map, const Brush &brush, int x1, int y1, int x2, int y2);
} // namespace SweepAA

#endif
