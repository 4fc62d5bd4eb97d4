#ifndef PELMORA_FX_H
#define PELMORA_FX_H

// The effects menu: one entry point per command. Immediate effects run at
// once; the others show their dialog, whose OK runs the effect.
namespace FX {
// Builds the effects' dialogs; once, at start-up.
void init();

void normalize();
void equalize();
void valueStretch();
void saturate();
void rotateHue();
void invert();
void invertAlpha();
void autoCorrect();
void correctionMatrix();
void restore();
void removeDust();
void desaturate();
void colorize();
void stainedGlass();
void gaussianBlur();
void sharpen();
void unsharpMask();
void convolutionMatrix();
void artistic();
void forwardFFT();
void inverseFFT();
void applyPalette();
} // namespace FX

#endif
