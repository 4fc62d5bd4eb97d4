#ifndef PELMORA_RENDER_MODES_H
#define PELMORA_RENDER_MODES_H

#include "raster/Bitmap.h"

class Map;
class Stroke;

// The paint modes behind Render::begin. Each paints the covered cells of the
// rectangle through the image's pixel writer, in the order and with the
// random draws the modes' rules give, but visits only the cells that can
// change: a stroke's rectangle is mostly empty.
namespace RenderModes {
struct Job {
  Bitmap *bmp;
  Map *map;
  Stroke *stroke; // its edge lists are Fine Airbrush's scratch space
  int color, trans, edge;
  int x1, y1, x2, y2; // already widened and clipped
  // Polled after every row or pass; true stops the mode where it is.
  bool (*cancelled)();
  // Where Solid and Watercolor keep the first and last cell they painted in
  // each row y (at 2 * (y - y1)), already set to an empty span; may be null.
  int *spans = nullptr;
  // Told by Solid after each row it has painted, top to bottom: that row and
  // those above it are final. May be null.
  void (*painted)(int y) = nullptr;
  // Every paint is the Normal mix of its own pixel with the colour (no
  // mask, clone or wrap-around), so paints of different pixels may be made
  // in any order.
  bool plain_mix = false;

  void paint(int x, int y, int t) const { bmp->setpixel(x, y, color, t); }
};

void solid(const Job &job);
void antialiased(const Job &job);
// Coarse Airbrush, and with grain Chalk.
void airbrush(const Job &job, bool grain);
void watercolor(const Job &job);
// For tests: Watercolor steps the generator in the narrower vectors every
// processor has, even where wider ones are available.
void allowWideVectors(bool allow);
// For tests: how often, in milliseconds, Watercolor paints the cells it has
// grown so far when it holds them back to paint them row by row (normally
// 50, so that the repaints while it runs stay close to the work).
void setWatercolorPaintInterval(int milliseconds);
void fineAirbrush(const Job &job);
void gaussian(const Job &job);
} // namespace RenderModes

#endif
