#ifndef PELMORA_STAINED_GLASS_H
#define PELMORA_STAINED_GLASS_H

class Bitmap;
class CheckBox;
class DialogWindow;
class Fl_Button;
class InputInt;
class Map;

// Flat cells around seed points drawn from the shared random generator
// (Math::rnd), optionally placed on luminance edges, fading alpha by
// saturation and outlined in black. Works on FX::bmp.
namespace StainedGlass {
namespace Items {
extern DialogWindow *dialog;
extern InputInt *detail;
extern InputInt *edge;
extern CheckBox *uniform;
extern CheckBox *sat_alpha;
extern CheckBox *draw_edges;
extern Fl_Button *ok;
extern Fl_Button *cancel;
} // namespace Items

// With the dialog's check boxes.
void apply(int detail, int edge);
// detail seeds; edge the luminance step that makes an edge. False when Esc
// stopped the cells (no outlines are drawn then).
bool apply(int detail, int edge, bool uniform, bool sat_alpha, bool draw_edges);

// The outlines of the finished cells: map is cleared, gathers the
// anti-aliased coverage of the cell borders inside the clip rectangle, and
// black is laid over each pixel with that coverage. map is as large as the
// bitmap's storage; border is scratch of clip_w x clip_h bytes.
void drawEdges(Bitmap *bmp, Map *map, unsigned char *border);
} // namespace StainedGlass

#endif
