#ifndef PELMORA_ARTISTIC_H
#define PELMORA_ARTISTIC_H

// A symmetric nearest-neighbour smoothing: flattens regions, keeps edges.
namespace Artistic {
// In place on FX::bmp, row after row and left to right, so that a pixel's
// upper and left neighbours are already smoothed when it is computed. Runs
// on every core with exactly the pixels of that order. False when Esc
// stopped it: a prefix of the rows is done.
bool apply(int amount);
} // namespace Artistic

#endif
