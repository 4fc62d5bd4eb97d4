#ifndef PELMORA_BACKBUFFER_H
#define PELMORA_BACKBUFFER_H

// A screen-sized 32-bit off-screen image that the program writes directly,
// with a rectangle copy to the current window. On X11 the pixels are kept in
// the server's own layout when it is 32-bit true colour (blue in the low
// byte), so a copy needs no conversion; swapRB() tells which layout is used.
class BackBuffer {
public:
  BackBuffer();
  ~BackBuffer();
  BackBuffer(const BackBuffer &) = delete;
  BackBuffer &operator=(const BackBuffer &) = delete;

  int *pixels() const { return data; }
  int width() const { return w; }
  int height() const { return h; }
  bool swapRB() const { return swap; }

  // Copies the rectangle (sx, sy, cw, ch) of the buffer to window position
  // (wx, wy) of the toolkit's current window.
  void copy(int sx, int sy, int cw, int ch, int wx, int wy);

private:
  int *data;
  int w, h;
  bool swap;
  struct Impl;
  Impl *impl;
};

#endif
