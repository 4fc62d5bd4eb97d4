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
  // (wx, wy) of the toolkit's current window. The server may read the
  // pixels after copy returns.
  void copy(int sx, int sy, int cw, int ch, int wx, int wy);
  // To be called before the pixels are written: waits until the server has
  // read them for every copy so far, or a copy would show some of the new
  // pixels (on a busy server, torn rectangles).
  void beginWrite();

private:
  int *data;
  int w, h;
  bool swap;
  // A shared-memory copy that the server may not have read yet.
  bool pending = false;
  // The sequence number of the last such copy.
  unsigned long put_request = 0;
  struct Impl;
  Impl *impl;
};

#endif
