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

  // Test seam: replaces the toolkit rendering (null restores it). measure
  // gives the size of the string's black-on-white bitmap, render a new
  // bitmap of its columns from..to - 1, as TextRender does.
  struct Renderer {
    void (*measure)(const char *s, int face, int size, int *w, int *h);
    Bitmap *(*render)(const char *s, int face, int size, int from, int to);
  };
  static void setRenderer(const Renderer *render);
};

#endif
