/*
 * Declares the stroke tool: most strokes end on release, while a polygon stays active across
 * presses until a double click.
 */
#ifndef PELMORA_PAINT_H
#define PELMORA_PAINT_H

#include "canvas/Tool.h"

class Paint : public Tool {
public:
  void push(View *view) override;
  void drag(View *view) override;
  void release(View *view) override;
  void move(View *view) override;
  void done(View *view) override;
  void redraw(View *view) override;
  bool isActive() override;
  void reset() override;
};

#endif
