#ifndef PELMORA_FILE_COMMAND_H
#define PELMORA_FILE_COMMAND_H

// What the file menu commands share: the chooser, the name buffer of 256
// bytes, the replace question and the error notice. Private to file/.

#include <FL/Fl_Native_File_Chooser.H>

namespace FileCommand {
// Names are held in buffers of this size, so at most 255 characters.
constexpr int name_size = 256;

// "An error occured during the operation." titled "File Error".
void errorMessage();

// Shows a chooser of the given kind with the preview on, starting in dir;
// returns the chosen name, or null after a cancel or an error. The chosen
// name's folder becomes dir.
const char *choose(Fl_Native_File_Chooser &chooser,
                   Fl_Native_File_Chooser::Type type, const char *title,
                   const char *filter, char *dir);

// Copies name into dst (name_size bytes), with its extension replaced by
// ext when ext is not null. A name that would not fit is refused (false,
// after the error notice): a cut name could be that of another file.
bool nameBuffer(char *dst, const char *name, const char *ext = nullptr);

// Whether a file of this name may be written: yes when there is none, else
// the user's answer to the replace question.
bool mayReplace(const char *name);
} // namespace FileCommand

#endif
