// Previews for the toolkit's file chooser: small pictures of image and
// palette files, handed out as toolkit images over our own pixels.
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/filename.H>
#include <png.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "file/File.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "ui/kit/Widget.h"

namespace {
// The picture shown by the last image preview, kept for its toolkit image.
Bitmap *preview_bmp = nullptr;
// Palettes are drawn here as in the 96-pixel panel; the surface sits in a
// group of its own that is never shown.
Widget *pal_preview = nullptr;

Fl_Image *previewImage(const char *name, Bitmap *(*reader)(const char *, int)) {
  Bitmap *bmp = reader(name, 0);
  if (!bmp)
    return nullptr;
  delete preview_bmp;
  preview_bmp = bmp;
  return Widget::imageOf(bmp);
}

Widget *palettePreview() {
  if (!pal_preview) {
    // Built on first use, outside whatever group the toolkit is filling.
    Fl_Group *current = Fl_Group::current();
    Fl_Group::current(nullptr);
    Fl_Group *group = new Fl_Group(0, 0, 96, 96);
    pal_preview = new Widget(group, 0, 0, 96, 96, "", 6, 6, nullptr);
    group->end();
    Fl_Group::current(current);
  }
  return pal_preview;
}
} // namespace

namespace File {
Fl_Image *previewJpeg(const char *name, unsigned char *header, int len) {
  if (len < 2 || header[0] != 0xff || header[1] != 0xd8)
    return nullptr;
  return previewImage(name, loadJpeg);
}

Fl_Image *previewPng(const char *name, unsigned char *header, int len) {
  if (len < 8 || png_sig_cmp(header, 0, 8) != 0)
    return nullptr;
  return previewImage(name, loadPng);
}

Fl_Image *previewBmp(const char *name, unsigned char *header, int len) {
  if (len < 2 || header[0] != 'B' || header[1] != 'M')
    return nullptr;
  return previewImage(name, loadBmp);
}

Fl_Image *previewTarga(const char *name, unsigned char *, int) {
  if (std::strcmp(fl_filename_ext(name), ".tga") != 0)
    return nullptr;
  return previewImage(name, loadTarga);
}

Fl_Image *previewGimpPalette(const char *name, unsigned char *header, int len) {
  if (len < 12 || std::memcmp(header, "GIMP Palette", 12) != 0)
    return nullptr;
  // Without memory for the palette's table there is no preview, as for a
  // file that cannot be read.
  try {
    std::unique_ptr<Palette> palette(new Palette());
    if (palette->load(name) != 0 || palette->max == 0)
      return nullptr;
    Widget *surface = palettePreview();
    palette->draw(surface);
    return Widget::imageOf(surface->bitmap);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

// The toolkit's chooser never releases the image it showed last, so that
// image stays in the toolkit's cache, which is searched before any handler:
// a later chooser would show the file as it was then, from pixels that a
// later preview has freed.
void forgetPreviews() {
  Fl_Shared_Image **cached = Fl_Shared_Image::images();
  const std::vector<Fl_Shared_Image *> left(
      cached, cached + Fl_Shared_Image::num_images());
  for (Fl_Shared_Image *image : left)
    image->release();
}
} // namespace File
