#ifndef PELMORA_FILE_H
#define PELMORA_FILE_H

class Bitmap;
class Fl_Image;
class Fl_Widget;
class Palette;

// Image and palette files. The readers return a new bitmap with the given
// border, or null; the writers save a bitmap's picture area and return 0, or
// -1 with any existing file of that name left as it was.
namespace File {
// The largest picture any reader accepts; larger headers are refused before
// anything is allocated.
constexpr int max_side = 32768;
constexpr long long max_pixels = 1LL << 28;

int loadFile(const char *path);
void load(Fl_Widget *, void *);
Bitmap *loadPng(const char *path, int overscroll);
Bitmap *loadJpeg(const char *path, int overscroll);
Bitmap *loadBmp(const char *path, int overscroll);
Bitmap *loadTarga(const char *path, int overscroll);
Bitmap *loadPngFromArray(const unsigned char *data, int overscroll);

// How a PNG is written: through the palette or in true colour, with or
// without alpha; indexed with alpha, each palette colour is repeated at
// `levels` (2 to 16) alpha levels.
struct PngSettings {
  bool use_palette = false;
  bool use_alpha = true;
  int levels = 2;
};
// Whether a palette of n colours leaves room for the alpha levels.
bool pngPaletteFits(const PngSettings &settings, int n);
// The writers, without any question asked. The palette is read only when
// the settings ask for it, and must fit them with at least one colour.
int writePng(const char *path, Bitmap *bmp, Palette *palette,
             const PngSettings &settings);
int writeJpeg(const char *path, Bitmap *bmp, int quality);
int writeBmp(const char *path, Bitmap *bmp);
int writeTarga(const char *path, Bitmap *bmp);

// The current image's writers as Save Image uses them: PNG and JPEG first ask
// for their options. A PNG refused for want of palette entries says so
// itself and returns 0 without writing.
int savePng(const char *path);
int saveJpeg(const char *path);
int saveBmp(const char *path);
int saveTarga(const char *path);
// Filters of Save Image, in the chooser's order.
enum { SAVE_PNG, SAVE_JPEG, SAVE_BMP, SAVE_TARGA };
void save(Fl_Widget *, void *);
// Save Image after the chooser: the chosen name gets the filter's extension,
// an existing file is replaced only if the user agrees, and a failure is
// reported. Returns the writer's result, 1 when nothing was written on
// purpose (the user said no), -1 after a reported failure.
int saveAs(const char *chosen, int filter);

// Load Palette and Save Palette, and their steps after the chooser; the
// same results as saveAs.
void loadPalette();
void savePalette();
int loadPaletteFile(const char *chosen);
int savePaletteFile(const char *chosen);

// The file chooser's previews: each returns a new toolkit image of the file,
// or null when the file is not of its kind or cannot be read. The pixels of
// an image preview stay valid until the next image preview, those of a
// palette preview until the next palette preview.
Fl_Image *previewJpeg(const char *name, unsigned char *header, int len);
Fl_Image *previewPng(const char *name, unsigned char *header, int len);
Fl_Image *previewBmp(const char *name, unsigned char *header, int len);
Fl_Image *previewTarga(const char *name, unsigned char *header, int len);
Fl_Image *previewGimpPalette(const char *name, unsigned char *header, int len);
// Releases the previews that earlier choosers left in the toolkit's image
// cache; called before a chooser is shown, when no other chooser is alive.
void forgetPreviews();

// Cuts a file name after its last "/" (a trailing one aside) into dst, which
// holds 256 bytes: -1 if the name did not fit and was cut first.
int getDirectory(char *dst, const char *src);
void decodeURI(char *text);
} // namespace File

#endif
