#ifndef PELMORA_STROKE_H
#define PELMORA_STROKE_H

class Bitmap;

// Turns pointer input into coverage in the project map and previews it.
class Stroke {
public:
  enum { FREE, FREE_FILL, LINE, POLYGON, RECT, RECT_FILL, OVAL, OVAL_FILL };
  enum { POLY_CAPACITY = 65536, EDGE_CAPACITY = 1048576 };

  int x1, y1, x2, y2;
  bool origin;
  bool constrain;
  int blitx, blity, blitw, blith;
  int beginx, beginy;
  int lastx, lasty;
  int oldx, oldy;
  int type;
  int *polycachex, *polycachey;
  int *edgecachex, *edgecachey;
  unsigned short polycount;

  Stroke();
  ~Stroke();
  Stroke(const Stroke &) = delete;
  Stroke &operator=(const Stroke &) = delete;

  void begin(int x, int y, int ox, int oy, float zoom);
  void draw(int x, int y, int ox, int oy, float zoom);
  void polyline(int x, int y, int ox, int oy, float zoom);
  // False, with nothing to render, when there is no memory to fill the
  // path's polygon.
  bool end(int x, int y);
  void preview(Bitmap *backbuf, int ox, int oy, float zoom);
  void previewPaint(Bitmap *backbuf, int ox, int oy, float zoom, bool bgr);
  // The colour preview of the cells whose screen rectangle meets the view
  // rectangle (rx, ry, rw, rh), drawn only inside it: that part of the
  // preview afresh, over a back buffer rendered again there.
  void previewPaint(Bitmap *backbuf, int ox, int oy, float zoom, bool bgr,
                    int rx, int ry, int rw, int rh);
  void size(int x1, int y1, int x2, int y2);
  void clip();
  void makeBlitRect(int x1, int y1, int x2, int y2, int ox, int oy, int size,
                    float zoom);

  void drawBrush(int x, int y, int c);
  void drawBrushLine(int x1, int y1, int x2, int y2, int c);
  void drawBrushRect(int x1, int y1, int x2, int y2, int c);
  void drawBrushOval(int x1, int y1, int x2, int y2, int c);
  void drawBrushAA(int x, int y, int c);
  void drawBrushLineAA(int x1, int y1, int x2, int y2, int c);
  void drawBrushRectAA(int x1, int y1, int x2, int y2, int c);
  void drawBrushOvalAA(int x1, int y1, int x2, int y2, int c);
};

#endif
