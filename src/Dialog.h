#ifndef PELMORA_DIALOG_H
#define PELMORA_DIALOG_H

// The program's small modal windows.
namespace Dialog {
void init();
void message(const char *title, const char *text);
int choice(const char *title, const char *text);
} // namespace Dialog

#endif
