#include "file/File.h"

#include <FL/Fl_Native_File_Chooser.H>
#include <FL/filename.H>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "app/Project.h"
#include "canvas/View.h"
#include "file/FileFormat.h"
#include "file/FileSP.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

namespace {
char load_dir[256] = ".";

void errorMessage() {
  Dialog::message("File Error", "An error occured during the operation.");
}

void reportFailure(const char *path) {
  std::fprintf(stderr, "Cannot load %s: %s\n", path, FileFormat::failure());
}

// The reader for a file, chosen by its first bytes; Targa has no signature
// and is known by its extension alone.
Bitmap *(*chooseReader(const unsigned char *header,
                       const char *path))(const char *, int) {
  if (png_sig_cmp(header, 0, 8) == 0)
    return File::loadPng;
  if (header[0] == 0xff && header[1] == 0xd8)
    return File::loadJpeg;
  if (header[0] == 'B' && header[1] == 'M')
    return File::loadBmp;
  if (std::strcmp(fl_filename_ext(path), ".tga") == 0)
    return File::loadTarga;
  return nullptr;
}
} // namespace

namespace File {
int loadFile(const char *path) {
  FileFormat::resetFailure();
  unsigned char header[8];
  {
    FileSP in(path, "rb");
    if (!in.get()) {
      FileFormat::failToOpen(in);
      reportFailure(path);
      // A name that exists but is not a file gets the usual message; one
      // that cannot be opened at all fails silently.
      if (in.error() == FileSP::not_regular)
        errorMessage();
      return -1;
    }
    if (std::fread(header, 1, 8, in.get()) != 8) {
      FileFormat::fail("damaged (shorter than 8 bytes)");
      reportFailure(path);
      return -1;
    }
  }

  Bitmap *(*reader)(const char *, int) = chooseReader(header, path);
  Bitmap *bmp = reader ? reader(path, Project::overscroll) : nullptr;
  if (!reader)
    FileFormat::fail("not a PNG, JPEG, BMP or Targa file");
  if (bmp && !Project::replaceImage(bmp)) {
    delete bmp;
    bmp = FileFormat::failForMemory();
  }
  if (!bmp) {
    reportFailure(path);
    if (FileFormat::failedForMemory())
      Dialog::outOfMemory();
    else
      errorMessage();
    return -1;
  }

  View *view = Gui::getView();
  if (view) {
    view->zoomFit(view->fit);
    view->drawMain(true);
  }
  Undo::init();
  return 0;
}

void load(Fl_Widget *, void *) {
  Fl_Native_File_Chooser chooser;
  chooser.type(Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.title("Load Image");
  chooser.filter("PNG Image\t*.png\n"
                 "JPEG Image\t*.{jpg,jpeg}\n"
                 "Bitmap Image\t*.bmp\n"
                 "Targa Image\t*.tga\n");
  chooser.options(Fl_Native_File_Chooser::PREVIEW);
  chooser.directory(load_dir);
  if (chooser.show() != 0)
    return;
  const char *name = chooser.filename();
  getDirectory(load_dir, name);
  loadFile(name);
}

// dst holds 256 bytes; a longer name is cut first, which still leaves one of
// its parent directories (and returns -1).
int getDirectory(char *dst, const char *src) {
  const size_t size = 256;
  const bool fits = std::strlen(src) < size;
  std::snprintf(dst, size, "%s", src);
  const int len = (int)std::strlen(dst);
  if (len < 2)
    return fits ? 0 : -1;
  for (int i = len - 2; i >= 0; i--) {
    if (dst[i] == '/') {
      dst[i + 1] = 0;
      break;
    }
  }
  return fits ? 0 : -1;
}

void decodeURI(char *text) {
  int n = (int)std::strlen(text);
  for (int i = 0; i < n - 2; i++) {
    if (text[i] != '%')
      continue;
    // The number is read from the two characters that the escape replaces,
    // never from beyond them.
    const char digits[3] = {text[i + 1], text[i + 2], 0};
    unsigned value;
    if (std::sscanf(digits, "%2X", &value) != 1)
      return;
    text[i] = (char)value;
    std::memmove(text + i + 1, text + i + 3, (size_t)(n - i - 2));
    n -= 2;
  }
}
} // namespace File
