#ifndef PELMORA_DIALOG_H
#define PELMORA_DIALOG_H

// The program's small modal windows, built once by init.
namespace Dialog {
void init();

void about();
// Ask while saving, and return once OK has been pressed.
void jpegQuality();
int jpegQualityValue();
void pngOptions();
int pngUsePalette();
int pngUseAlpha();
int pngAlphaLevels();
// Open their dialogs filled from the current image or palette and return.
void newImage();
void makePalette();
void editor();

// Shows a notice and returns at once; its OK button closes it.
void message(const char *title, const char *text);
// Tells the user that an operation was refused for want of memory; the image
// is as it was before the operation.
void outOfMemory();
// Asks a yes/no question and waits: 1 for yes, 0 for no or a closed window.
int choice(const char *title, const char *text);
} // namespace Dialog

#endif
