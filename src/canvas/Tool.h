#ifndef PELMORA_TOOL_H
#define PELMORA_TOOL_H

class View;

// What the canvas hands mouse events to. Slot order is part of the design:
// push, drag, release, move, done, redraw, isActive, reset, destructor.
class Tool {
public:
  virtual void push(View *view) = 0;
  virtual void drag(View *view) = 0;
  virtual void release(View *view) = 0;
  virtual void move(View *view) = 0;
  virtual void done(View *view) = 0;
  virtual void redraw(View *view) = 0;
  virtual bool isActive() = 0;
  virtual void reset() = 0;
  virtual ~Tool() {}
};

#endif
