#ifndef PELMORA_FILE_H
#define PELMORA_FILE_H

class Bitmap;
class Fl_Widget;

// Image files: the readers return a new bitmap with the given border, or null.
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
int getDirectory(char *dst, const char *src);
void decodeURI(char *text);
} // namespace File

#endif
