#include "app/Project.h"

#include "canvas/Crop.h"
#include "canvas/Fill.h"
#include "canvas/GetColor.h"
#include "canvas/Offset.h"
#include "canvas/Paint.h"
#include "canvas/Text.h"
#include "paint/Brush.h"
#include "paint/Stroke.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"

namespace Project {
Bitmap *bmp = nullptr;
Map *map = nullptr;

// Built during static initialisation, in this order, so that they exist
// before main runs.
Brush *brush = new Brush();
Palette *palette = new Palette();
Stroke *stroke = new Stroke();
Tool *paint = new Paint();
Tool *getcolor = new GetColor();
Tool *crop = new Crop();
Tool *offset = new Offset();
Tool *text = new Text();
Tool *fill = new Fill();

Tool *tool = nullptr;
int theme = 1;
int overscroll = 64;
int theme_highlight_color = (int)0xff804000;
Fl_Color fltk_theme_highlight_color = fl_rgb_color(80, 119, 159);

void init() {
  newImage(640, 480);
  tool = paint;
}

void setTool(int t) {
  switch (t) {
  case GETCOLOR:
    tool = getcolor;
    break;
  case CROP:
    tool = crop;
    break;
  case OFFSET:
    tool = offset;
    break;
  case TEXT:
    tool = text;
    break;
  case FILL:
    tool = fill;
    break;
  default:
    tool = paint;
    break;
  }
}

void replaceImage(Bitmap *image) {
  delete bmp;
  bmp = image;
  delete map;
  map = new Map(bmp->w, bmp->h);
  map->clear(0);
  if (stroke)
    stroke->clip();
}

void newImage(int w, int h) {
  replaceImage(new Bitmap(w, h, overscroll));
}

void resizeImage(int w, int h) {
  Bitmap *temp = new Bitmap(w, h, overscroll);
  bmp->blit(temp, overscroll, overscroll, overscroll, overscroll, bmp->clip_w,
            bmp->clip_h);
  replaceImage(temp);
}

void free() {
  delete fill;
  delete text;
  delete offset;
  delete crop;
  delete getcolor;
  delete paint;
  fill = text = offset = crop = getcolor = paint = tool = nullptr;
  delete stroke;
  delete palette;
  delete brush;
  stroke = nullptr;
  palette = nullptr;
  brush = nullptr;
}
} // namespace Project
