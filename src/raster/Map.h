#ifndef PELMORA_MAP_H
#define PELMORA_MAP_H

// An 8-bit coverage mask: 0 untouched, 255 fully covered. Plain rasterizers
// store their value in every touched cell; the anti-aliased ones (suffix AA)
// deposit 4 x 4 sub-samples per cell and saturate at 255.
class Map {
public:
  int w, h;
  unsigned char *data;
  unsigned char **row;
  int thick;

  Map(int w, int h);
  ~Map();
  Map(const Map &) = delete;
  Map &operator=(const Map &) = delete;

  void clear(int c);
  void setpixel(const int &x, const int &y, const int &c);
  int getpixel(const int &x, const int &y);

  void line(int x1, int y1, int x2, int y2, int c);
  void rect(int x1, int y1, int x2, int y2, int c);
  void rectfill(int x1, int y1, int x2, int y2, int c);
  void oval(int x1, int y1, int x2, int y2, int c);
  void ovalfill(int x1, int y1, int x2, int y2, int c);
  void hline(int x1, int y, int x2, int c);
  void vline(int y1, int x, int y2, int c);
  // Both polygon fills throw std::bad_alloc, with the map untouched, when
  // there is no memory for their lists of edges and crossings.
  void polyfill(int *polycachex, int *polycachey, int polycount, int y1, int y2,
                int c);

  void blendAA(const int &x, const int &y, const int &c);
  void setpixelAA(const int &x, const int &y, const int &c);
  void hlineAA(int x1, int y, int x2, int c);
  void lineAA(int x1, int y1, int x2, int y2, int c);
  void rectAA(int x1, int y1, int x2, int y2, int c);
  void rectfillAA(int x1, int y1, int x2, int y2, int c);
  void ovalAA(int x1, int y1, int x2, int y2, int c);
  void ovalfillAA(int x1, int y1, int x2, int y2, int c);
  void polyfillAA(int *polycachex, int *polycachey, int polycount, int y1,
                  int y2, int c);
};

#endif
