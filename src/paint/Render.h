#ifndef PELMORA_RENDER_H
#define PELMORA_RENDER_H

// Paints the finished stroke's coverage into the image in the current paint
// mode.
namespace Render {
enum { SOLID, ANTIALIASED, COARSE, FINE, BLUR, WATERCOLOR, CHALK };
// With the canvas open, shows the rendered rectangle again and leaves its
// screen rectangle in the stroke's blit rectangle; false when nothing was
// rendered or shown (a mode out of range, no memory for the undo step).
bool begin();
} // namespace Render

#endif
