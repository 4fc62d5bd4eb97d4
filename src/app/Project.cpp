/*
 * Holds the document as globals and swaps its picture. A new one passes from newPicture through
 * installOrFree and replaceImage to installImage, which fits the coverage map and hands back the
 * old image for the undo history. Memory for the picture and the map is obtained before either
 * global changes, so running out leaves both in place.
 */
#include "app/Project.h"

#include <new>

#include "canvas/Crop.h"
#include "canvas/Fill.h"
#include "canvas/GetColor.h"
#include "canvas/Offset.h"
#include "canvas/Paint.h"
#include "canvas/Text.h"
#include "paint/Brush.h"
#include "paint/Stroke.h"
#include "paint/Undo.h"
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
  // PAINT and any unknown number select the paint tool.
  default:
    tool = paint;
    break;
  }
}

bool installImage(Bitmap *image, Bitmap **old) {
  Map *fresh = map;
  if (!map || map->w != image->w || map->h != image->h) {
    try {
      // Allocated before the old map is deleted, since a throw here must leave that one usable. A
      // map of the right size is reused.
      fresh = new Map(image->w, image->h);
    } catch (const std::bad_alloc &) {
      return false;
    }
    delete map;
    map = fresh;
  }
  // A reused map still holds coverage from the previous picture.
  map->clear(0);
  *old = bmp;
  bmp = image;
  // The offset tool's copy is of the picture that goes.
  if (offset)
    offset->reset();
  if (stroke)
    stroke->clip();
  return true;
}

bool replaceImage(Bitmap *image) {
  Bitmap *old;
  if (!installImage(image, &old))
    return false;
  Undo::replaced(old);
  return true;
}

namespace {
// A picture of w by h in the usual border, or null when out of memory.
Bitmap *newPicture(int w, int h) {
  try {
    return new Bitmap(w, h, overscroll);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

// Takes ownership of the image: the document keeps it on success, and otherwise it is deleted.
// Null, from a failed newPicture, counts as failure.
bool installOrFree(Bitmap *image) {
  if (image && replaceImage(image))
    return true;
  delete image;
  return false;
}
} // namespace

bool newImage(int w, int h) {
  return installOrFree(newPicture(w, h));
}

bool resizeImage(int w, int h) {
  Bitmap *temp = newPicture(w, h);
  // Copied before installing, while bmp still points at the old picture. Equal offsets keep the
  // content in place inside the border.
  if (temp)
    bmp->blit(temp, overscroll, overscroll, overscroll, overscroll, bmp->clip_w,
              bmp->clip_h);
  return installOrFree(temp);
}

void free() {
  delete fill;
  delete text;
  delete offset;
  delete crop;
  delete getcolor;
  delete paint;
  // tool is only an alias of one of the deleted tools, so it is cleared with them and not deleted
  // itself.
  fill = text = offset = crop = getcolor = paint = tool = nullptr;
  delete stroke;
  delete palette;
  delete brush;
  stroke = nullptr;
  palette = nullptr;
  brush = nullptr;
}
} // namespace Project
