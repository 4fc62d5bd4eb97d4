#ifndef PELMORA_TEXTRENDER_H
#define PELMORA_TEXTRENDER_H

class Bitmap;

// The platform side of the text tool: the toolkit draws a string into an
// off-screen surface and its pixels are read back.
namespace TextRender {
// The string in toolkit font `face` at `size` pixels, black on opaque white,
// in a new bitmap as wide as the string and as high as the font's line, the
// baseline one pixel above the descent from the bottom. Anti-aliased fonts
// leave grey levels along the glyph edges. Needs the display; throws
// std::bad_alloc when the bitmap cannot be allocated.
Bitmap *render(const char *s, int face, int size);
// The size of that bitmap, without drawing anything.
void measure(const char *s, int face, int size, int *w, int *h);
// Only its columns from..to - 1, cut to the line (at least one column), in a
// new bitmap of that width: the same pixels, drawn and read back only there.
Bitmap *render(const char *s, int face, int size, int from, int to);
} // namespace TextRender

#endif
