#ifndef PELMORA_CLONE_H
#define PELMORA_CLONE_H

class Bitmap;

// Where clone painting copies from, and a snapshot of the image under the
// last stroke so that a stroke never clones pixels it has painted itself.
namespace Clone {
extern int x, y;
extern int dx, dy;
extern int wrap;
extern int mirror;
extern bool active;
extern bool moved;
extern Bitmap *bmp;

void move(int x, int y);
// Takes the snapshot of the rectangle; false, with none kept, when there is
// no memory for it.
bool refresh(int x1, int y1, int x2, int y2);
// Frees the snapshot, which nothing reads until the next refresh.
void release();
} // namespace Clone

#endif
