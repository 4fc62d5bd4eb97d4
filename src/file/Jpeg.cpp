// JPEG reading and writing through libjpeg.
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "file/FileFormat.h"
#include "file/FileSP.h"
#include "file/SafeFile.h"

using namespace FileFormat;

namespace {
// A complete Huffman-coded JPEG spends at least a bit on every 8 x 8 block,
// and even a flat grey one stays under 300 pixels a byte. Beyond a few
// megapixels, a header claiming over 1024 pixels for each byte of its file
// is refused: libjpeg would make up the missing data as grey, up to a
// gigabyte of it from a 200-byte file. Arithmetic coding has no such floor
// (a flat picture of 8 megapixels fits in a hundred bytes), so a file of one
// arithmetic-coded scan, decoded in one pass, is held to the size limit
// alone; one of several scans, each a pass over the whole picture, is not.
const long long jpeg_max_pixels_per_byte = 1024;
const long long jpeg_small_pixels = 1LL << 22;

// Every scan of a progressive JPEG passes over the whole picture, and
// libjpeg only warns about one that repeats another, so a small file can
// claim a large picture and repeat its scans for minutes. Encoders write
// about ten; libjpeg-turbo's own fuzzers stop at 500.
const int jpeg_max_scans = 500;

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// The reason is kept for the message on standard error, and the read
// abandoned.
void jpg_exit(jpeg_common_struct *cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  if (cinfo->err->msg_code == JERR_OUT_OF_MEMORY)
    failForMemory();
  else
    fail("damaged (%s)", text);
  std::longjmp(((JpegError *)cinfo->err)->jump, 1);
}

// libjpeg's warnings (a repeated scan, data that ends early) do not stop
// the read, and a failure is told by its reason.
void jpgSilent(jpeg_common_struct *) {}

// libjpeg's progress hook runs as it reads, at least once per scan.
void countScans(jpeg_common_struct *cinfo) {
  if (((jpeg_decompress_struct *)cinfo)->input_scan_number > jpeg_max_scans) {
    fail("too many scans (more than %d)", jpeg_max_scans);
    std::longjmp(((JpegError *)cinfo->err)->jump, 1);
  }
}

// libjpeg returns here by long jump on any error (see decodePng).
Bitmap *decodeJpeg(FILE *file, long long length, int overscroll) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpg_exit;
  err.mgr.output_message = jpgSilent;

  Bitmap *volatile bmp = nullptr;

  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    delete bmp;
    return nullptr;
  }

  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progress = {};
  progress.progress_monitor = countScans;
  cinfo.progress = &progress;
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);

  const long long pixels = (long long)cinfo.image_width * cinfo.image_height;
  if (!sizeAccepted(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return failForSize(cinfo.image_width, cinfo.image_height);
  }
  const bool one_arithmetic_scan =
      cinfo.arith_code && !jpeg_has_multiple_scans(&cinfo);
  if (length >= 0 && !one_arithmetic_scan && pixels > jpeg_small_pixels &&
      pixels > length * jpeg_max_pixels_per_byte) {
    jpeg_destroy_decompress(&cinfo);
    return fail("damaged (the file is too short for %u x %u pixels)",
                cinfo.image_width, cinfo.image_height);
  }

  // libjpeg-turbo can write colour pictures as red, green, blue and an
  // opaque alpha byte, which on a little-endian machine is the pixel layout
  // itself: the rows are decoded straight into the bitmap.
  bool direct = false;
#if defined(JCS_EXTENSIONS) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (cinfo.out_color_space == JCS_RGB) {
    cinfo.out_color_space = JCS_EXT_RGBA;
    direct = true;
  }
#endif
  jpeg_start_decompress(&cinfo);
  const int w = cinfo.output_width;
  const int components = cinfo.output_components;
  if (!direct && components != 3 && components != 1) {
    jpeg_destroy_decompress(&cinfo);
    return fail("unsupported JPEG variant (%d colour components)", components);
  }
  JSAMPARRAY line = (*cinfo.mem->alloc_sarray)(
      (j_common_ptr)&cinfo, JPOOL_IMAGE, (JDIMENSION)w * components, 1);
  void (*convert)(int *, const unsigned char *, int) =
      components == 3 ? convertRgb : convertGrey;

  bmp = newPicture(w, cinfo.output_height, overscroll);
  if (!bmp) {
    jpeg_destroy_decompress(&cinfo);
    return nullptr;
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = cinfo.output_scanline;
    if (direct) {
      JSAMPROW out = (JSAMPROW)pictureRow(bmp, y);
      jpeg_read_scanlines(&cinfo, &out, 1);
    } else {
      jpeg_read_scanlines(&cinfo, line, 1);
      convert(pictureRow(bmp, y), line[0], w);
    }
  }

  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return bmp;
}

} // namespace

namespace File {
Bitmap *loadJpeg(const char *path, int overscroll) {
  FileSP in(path, "rb");
  FILE *file = in.get();
  if (!file)
    return failToOpen(in);
  return decodeJpeg(file, fileLength(file), overscroll);
}
} // namespace File

// --- Writing ---------------------------------------------------------------

namespace {
// Errors return here through jpg_exit, as for reading (see decodePng): the
// compressor is destroyed and the save fails instead of ending the program.
int encodeJpeg(FILE *file, Bitmap *bmp, int quality) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpg_exit;
  JSAMPLE *volatile line = nullptr;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    delete[] line;
    return -1;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file);
  const int w = bmp->clip_w;
  cinfo.image_width = (JDIMENSION)w;
  cinfo.image_height = (JDIMENSION)bmp->clip_h;
  // libjpeg-turbo reads red, green, blue and a byte it ignores, which is the
  // pixel layout itself: the rows go to the compressor as they are, and the
  // file is the same as from three-byte rows.
  bool direct = false;
#ifdef JCS_EXTENSIONS
  direct = pixels_are_rgba_bytes;
#endif
  if (direct) {
#ifdef JCS_EXTENSIONS
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBX;
#endif
  } else {
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    line = new JSAMPLE[(size_t)w * 3];
  }
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int *src = pictureRow(bmp, (int)cinfo.next_scanline);
    JSAMPROW row = (JSAMPROW)src;
    if (!direct) {
      packRgb(line, src, w);
      row = line;
    }
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  delete[] line;
  return 0;
}
} // namespace

namespace File {
int writeJpeg(const char *path, Bitmap *bmp, int quality) {
  SafeFile out(path);
  if (!out.get() || encodeJpeg(out.get(), bmp, quality) != 0)
    return -1;
  return out.commit();
}
} // namespace File
