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
// Installs a new image (bordered, as every project image is) in place of the
// current one, which is freed, with a cleared coverage map of its size. Every
// command that changes the picture's size goes through here.
void replaceImage(Bitmap *image);
void newImage(int w, int h);
void resizeImage(int w, int h);
// Frees the painting objects and tools at exit.
void free();
} // namespace Project

#endif
