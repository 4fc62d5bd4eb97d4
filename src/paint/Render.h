#ifndef PELMORA_RENDER_H
#define PELMORA_RENDER_H

// Paints the finished stroke's coverage into the image in the current paint
// mode.
namespace Render {
enum { SOLID, ANTIALIASED, COARSE, FINE, BLUR, WATERCOLOR, CHALK };
void begin();
} // namespace Render

#endif
