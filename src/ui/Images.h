/*
 * Declares the icon data in the form the kit's constructors take: a bare address, which
 * Widget::loadImage decodes into a new bitmap for each widget. The array bounds are left open, so
 * sizeof cannot be applied to these names where just this header is seen.
 */
#ifndef PELMORA_IMAGES_H
#define PELMORA_IMAGES_H

// The icons, embedded at build time from images/<name>.png as complete PNG
// files.
extern const unsigned char images_logo_large_png[];
extern const unsigned char images_zoom_fit_png[];
extern const unsigned char images_zoom_one_png[];
extern const unsigned char images_zoom_in_png[];
extern const unsigned char images_zoom_out_png[];
extern const unsigned char images_grid_png[];
extern const unsigned char images_wrap_png[];
extern const unsigned char images_clone_png[];
extern const unsigned char images_mirror_png[];
extern const unsigned char images_origin_png[];
extern const unsigned char images_constrain_png[];
extern const unsigned char images_tools_png[];
extern const unsigned char images_size_png[];
extern const unsigned char images_stroke_png[];
extern const unsigned char images_shape_png[];
extern const unsigned char images_soft_edge_png[];
extern const unsigned char images_transparency_png[];

#endif
