#ifndef PELMORA_GUI_MATH_H
#define PELMORA_GUI_MATH_H

#include <cstddef>

// The colour panel's and the zoom display's arithmetic, apart from the
// widgets so that it can be checked on its own.
namespace Gui {
// The hue ring is 96 x 96 with one-pixel cells, centred at (48, 48); its
// selection is y * 96 + x. The saturation-value square is 48 x 48, selection
// y * 48 + x, saturation growing to the right and value downward.
int ringHue(int ring_var);
int ringVarForHue(int h);
int squareSaturation(int square_var);
int squareValue(int square_var);
int squareVarFor(int s, int v);
// Transparency 0..255 from the 96-column transparency strip.
int stripTrans(int strip_var);

// The RRGGBB text of the hexadecimal field as an opaque pixel; at most six
// digits are read and anything larger reads as white. Returns false, leaving
// *pixel alone, when the text starts with no hexadecimal number.
bool parseHexColor(const char *text, int *pixel);
// The lower-case RRGGBB text of a pixel (alpha ignored).
void formatHexColor(int pixel, char *text, size_t size);

// The opaque pixel of hue h (0..1535), saturation s and value v (0..255).
int hsvPixel(int h, int s, int v);

// The zoom factor as the top bar shows it.
void formatZoom(float zoom, char *text, size_t size);

// The swatch pixel at (x, y): the colour over the 16-pixel checkerboard,
// the checkerboard weighted by trans.
int swatchPixel(int color, int trans, int x, int y);
} // namespace Gui

#endif
