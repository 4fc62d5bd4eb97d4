#ifndef PELMORA_BITMAP_H
#define PELMORA_BITMAP_H

// A rectangle of packed 32-bit pixels: red in bits 0-7, green 8-15, blue
// 16-23, alpha 24-31 (alpha 255 is opaque). Every pixel is reached through the
// row table; the clip rectangle (inclusive) bounds the clipped primitives.
class Bitmap {
public:
  int w, h;
  int clip_left, clip_right, clip_top, clip_bottom;
  int clip_w, clip_h;
  int overscroll;
  int *data;
  int **row;

  Bitmap(int width, int height);
  Bitmap(int width, int height, int overscroll);
  Bitmap(int width, int height, int *pixels);
  ~Bitmap();
  Bitmap(const Bitmap &) = delete;
  Bitmap &operator=(const Bitmap &) = delete;

  void clear(int c);
  void clip(int *x1, int *y1, int *x2, int *y2);
  void setClip(int x1, int y1, int x2, int y2);
  int getpixel(int x, int y);
  bool inClip(int x, int y) const {
    return x >= clip_left && x <= clip_right && y >= clip_top &&
           y <= clip_bottom;
  }
  void blit(Bitmap *dest, int sx, int sy, int dx, int dy, int ww, int hh);
  void mirror();
  void flip();
  // The same for rows y1..y2 of the clip rectangle, or of its upper half
  // (each swapped with its partner), so that bands can run apart.
  void mirror(int y1, int y2);
  void flip(int y1, int y2);
  void invert();
  void scale(Bitmap *dest);
  void pointStretch(Bitmap *dest, int sx, int sy, int sw, int sh, int dx,
                    int dy, int dw, int dh, int overx, int overy, bool bgr);
  void fastStretch(Bitmap *dest, int xs1, int ys1, int ws, int hs, int xd1,
                   int yd1, int wd, int hd, bool bgr);
  void xorRect(int x1, int y1, int x2, int y2);
  void xorRectfill(int x1, int y1, int x2, int y2);

  // Blended drawing, clipped to the clip rectangle (vline excepted).
  void hline(int x1, int y, int x2, int c, int t);
  void vline(int y1, int x, int y2, int c, int t);
  void line(int x1, int y1, int x2, int y2, int c, int t);
  void rect(int x1, int y1, int x2, int y2, int c, int t);
  void rectfill(int x1, int y1, int x2, int y2, int c, int t);

  // Raw store: no clipping, no blending.
  void setpixel(const int &x, const int &y, const int &c);
  // The painting writers.
  void setpixelSolid(const int &x, const int &y, const int &c, const int &t);
  void setpixelWrap(const int &x, const int &y, const int &c, const int &t);
  void setpixelClone(const int &x, const int &y, const int &c, const int &t);
  void setpixelWrapClone(const int &x, const int &y, const int &c,
                         const int &t);
  void setpixel(const int &x, const int &y, const int &c, int t);

  // Soft-edged four-connected flood fill inside the clip rectangle.
  void fill(int x, int y, int new_color, int old_color, int range);

private:
  void allocate(int width, int height, int *pixels);
  // Orders the corners of a rectangle given in any order and clips it; false
  // when nothing of it lies inside the clip rectangle.
  bool clipCorners(int *x1, int *y1, int *x2, int *y2);
  bool owns_data;
};

#endif
