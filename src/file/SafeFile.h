#ifndef PELMORA_SAFEFILE_H
#define PELMORA_SAFEFILE_H

#include <csignal>
#include <cstdio>
#include <string>

// A file that is written whole or not at all. The bytes go to a temporary
// file in the target's folder, which takes the target's place by a rename
// only once every write, the flush and the close have succeeded; until then
// an existing file of that name stays exactly as it was. The new file keeps
// the permission bits of the file it replaces (of a new file: 0666 less the
// umask, as fopen would give), and a file that may not be written is not
// replaced. A symbolic link is followed, so the file it names is replaced
// and the link stays. A device or a pipe is written directly; a pipe that
// nobody reads is refused.
class SafeFile {
public:
  explicit SafeFile(const char *path);
  // Removes the temporary file unless commit succeeded.
  ~SafeFile();
  SafeFile(const SafeFile &) = delete;
  SafeFile &operator=(const SafeFile &) = delete;

  // The temporary file's stream, or null if it could not be created.
  FILE *get() const { return file; }
  // Checks the stream, flushes, closes and renames over the target: 0, or
  // -1 with the temporary file removed and the target untouched.
  int commit();

private:
  void openInPlace();
  void discard();

  std::string target;
  std::string temp;
  FILE *file = nullptr;
  bool replacing = false;
  unsigned mode = 0;
  bool sigpipe_ignored = false;
  struct sigaction old_sigpipe = {};
};

#endif
