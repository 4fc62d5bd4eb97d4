#ifndef PELMORA_BRUSH_H
#define PELMORA_BRUSH_H

// The brush shape as offset lists around its centre, plus the paint settings
// the main window edits.
class Brush {
public:
  enum { CAPACITY = 9216 };
  enum { CIRCLE, SQUARE, HLINE, VLINE };

  int *solidx, *solidy;
  int *hollowx, *hollowy;
  int solid_count, hollow_count;
  int size;
  int edge;
  int color;
  int trans;
  int blend;
  int aa;
  int alpha_mask;

  Brush();
  ~Brush();
  Brush(const Brush &) = delete;
  Brush &operator=(const Brush &) = delete;

  void make(int shape, int size);
};

// Brush diameters offered by the size strip, by cell.
extern const int brush_sizes[16];

#endif
