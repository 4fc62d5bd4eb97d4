#ifndef PELMORA_SWEEP_AA_H
#define PELMORA_SWEEP_AA_H

class Brush;
class Map;

// The brush swept along an anti-aliased line: the same coverage as
// Map::lineAA from (x1, y1) + p to (x2, y2) + p for every solid brush point
// p, in one pass over the swept band.
namespace SweepAA {
// False, with the map untouched, when some of those lines would reach the
// map's last row or column, where deposits are dropped one by one; the
// caller then draws the lines themselves.
bool line(Map &map, const Brush &brush, int x1, int y1, int x2, int y2);
} // namespace SweepAA

#endif
