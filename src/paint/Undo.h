#ifndef PELMORA_UNDO_H
#define PELMORA_UNDO_H

// Whole-image snapshots, ten levels of undo and ten of redo.
namespace Undo {
void init();
// Stores a snapshot of the project image before a change; false when there
// was no memory for it, and the change must then not be made.
bool push();
void doPush();
void pushRedo();
void pop();
void popRedo();
void free();
} // namespace Undo

#endif
