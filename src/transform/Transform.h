#ifndef PELMORA_TRANSFORM_H
#define PELMORA_TRANSFORM_H

// The Image menu: mirror and flip in place; Resize, Scale and Rotate through
// their dialogs, whose OK replaces the picture.
namespace Transform {
// Builds the three dialogs; once, at start-up.
void init();

void mirror();
void flip();
void resize();
void scale();
void rotate();
} // namespace Transform

#endif
