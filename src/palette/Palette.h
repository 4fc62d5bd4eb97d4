#ifndef PELMORA_PALETTE_H
#define PELMORA_PALETTE_H

class Octree;
class Widget;

// Up to 256 colours and their lookup table.
class Palette {
public:
  int *data;
  Octree *table;
  int max;

  Palette();
  ~Palette();
  Palette(const Palette &) = delete;
  Palette &operator=(const Palette &) = delete;

  void draw(Widget *w);
  void copy(Palette *dest);
  void insertColor(int c, int index);
  void deleteColor(int index);
  void replaceColor(int c, int index);
  void fillTable();
  int lookup(const int &c);
  void sort();
  int load(const char *path);
  int save(const char *path);
  void setDefault();
  void setBlackAndWhite();
  void setWebSafe();
  void set3LevelRGB();
  void set4LevelRGB();
  void set332();
};

#endif
