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
  // Rebuilds the table from the colours. Without memory for it, throws
  // std::bad_alloc with the colours put back to those of the last build, so
  // that the table still answers for the colours the palette holds.
  void fillTable();
  // Exchanges colours and tables with `other`, each table staying with the
  // colours it was built for.
  void swap(Palette *other);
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

private:
  // The colours as of the last fillTable: those the table answers for.
  int built[256];
  int built_max;
};

#endif
