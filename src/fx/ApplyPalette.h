#ifndef PELMORA_APPLY_PALETTE_H
#define PELMORA_APPLY_PALETTE_H

// Reduces FX::bmp to the colours of the project palette, spreading each
// pixel's error onto the neighbours not yet visited.
namespace ApplyPalette {
// The "Dither:" choices, by index.
enum { THRESHOLD, FLOYD, JARVIS, STUCKI, ATKINSON, SIERRA };

// mode: one of the above; any other index dithers as THRESHOLD. gamma
// measures the error in linear light, lum_only on luminance alone.
void apply(int mode, bool gamma, bool lum_only);

// The dialog: shown by begin; OK (close) targets the project image and runs
// apply with the dialog's values, Cancel (quit) changes nothing.
void begin();
void close();
void quit();
} // namespace ApplyPalette

#endif
