#ifndef PELMORA_UNDO_H
#define PELMORA_UNDO_H

// Whole-image snapshots, ten levels of undo and ten of redo.
namespace Undo {
void init();
void push();
void doPush();
void pushRedo();
void pop();
void popRedo();
void free();
} // namespace Undo

#endif
