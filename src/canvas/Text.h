#ifndef PELMORA_TEXT_H
#define PELMORA_TEXT_H

#include "canvas/Tool.h"

class Bitmap;

// Stamps a line of text from the text panel into the image, centred on the
// click, in the brush colour, transparency and blending mode. While the
// pointer moves, the text's outline follows it.
class Text : public Tool {
public:
  ~Text() override;
  void push(View *view) override;
  void drag(View *view) override;
  void release(View *view) override;
  void move(View *view) override;
  void done(View *view) override;
  void redraw(View *view) override;
  bool isActive() override;
  void reset() override;

  // Longer texts are neither previewed nor stamped.
  static const int max_length = 250;

  // Test seam: replaces the toolkit rendering (null restores it). The
  // function returns a new black-on-white bitmap of the string.
  typedef Bitmap *(*Renderer)(const char *s, int face, int size);
  static void setRenderer(Renderer render);
};

#endif
