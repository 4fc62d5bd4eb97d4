#ifndef PELMORA_PROJECT_H
#define PELMORA_PROJECT_H

#include <FL/Enumerations.H>

class Bitmap;
class Map;
class Brush;
class Palette;
class Stroke;
class Tool;

// The one document: its image, coverage mask, painting objects and tools.
namespace Project {
enum { PAINT, GETCOLOR, CROP, OFFSET, TEXT, FILL };

extern Bitmap *bmp;
extern Map *map;
extern Brush *brush;
extern Palette *palette;
extern Stroke *stroke;
extern Tool *paint, *getcolor, *crop, *offset, *text, *fill;
extern Tool *tool;
extern int theme;
extern int overscroll;
extern int theme_highlight_color;
extern Fl_Color fltk_theme_highlight_color;

void init();
void setTool(int tool);
// Installs an image (bordered, as every project image is) in place of the
// current one, with a cleared coverage map of its size, and hands the image
// it replaced to *old (null at start-up). False, with nothing changed, when
// there is no memory for the map. Undo and redo install their snapshots so.
bool installImage(Bitmap *image, Bitmap **old);
// Installs a new image as installImage does and gives the old one to the undo
// history, which keeps it where it needs it and frees it otherwise. Every
// other command that replaces the image goes through here. False when out of
// memory: nothing changed, and the image is still the caller's.
bool replaceImage(Bitmap *image);
// False, with nothing changed, when there is no memory for the new picture.
bool newImage(int w, int h);
bool resizeImage(int w, int h);
// Frees the painting objects and tools at exit.
void free();
} // namespace Project

#endif
