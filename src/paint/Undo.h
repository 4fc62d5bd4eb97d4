#ifndef PELMORA_UNDO_H
#define PELMORA_UNDO_H

#include <cstddef>

class Bitmap;

// Ten levels of undo and ten of redo, each exact to the pixel. The newest
// level of history is kept whole; older ones only as the tiles in which they
// differ from the state that follows them, so that history costs memory in
// proportion to what changed. Undo and redo exchange the image with the
// level they restore instead of copying it. When memory runs short the
// oldest levels are dropped first.
namespace Undo {
void init();
// Stores a snapshot of the project image before a change and drops the redo
// history; false when there was no memory for it even after dropping every
// older level, and the change must then not be made.
bool push();
// push without dropping the redo history.
bool doPush();
// Stores the project image on the redo history.
bool pushRedo();
// Undo and redo; without memory for them they show the memory message and
// change nothing.
void pop();
void popRedo();
// Puts the image back as the newest undo level holds it and drops that
// level, recording no redo step: for an operation that failed after its
// push.
void revert();
// The project image has been replaced by something other than undo or redo:
// the history takes the old image over where it needs it and frees it
// otherwise.
void replaced(Bitmap *old);
// Bytes the history holds.
size_t bytes();
void free();
} // namespace Undo

#endif
