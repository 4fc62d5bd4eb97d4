#ifndef PELMORA_FILE_H
#define PELMORA_FILE_H

class Bitmap;
class Fl_Widget;

// Image files: the readers return a new bitmap with the given border, or null.
namespace File {
int loadFile(const char *path);
void load(Fl_Widget *, void *);
Bitmap *loadPng(const char *path, int overscroll);
Bitmap *loadJpeg(const char *path, int overscroll);
Bitmap *loadBmp(const char *path, int overscroll);
Bitmap *loadTarga(const char *path, int overscroll);
Bitmap *loadPngFromArray(const unsigned char *data, int overscroll);
void decodeURI(char *text);
} // namespace File

#endif
