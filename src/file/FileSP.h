#ifndef PELMORA_FILESP_H
#define PELMORA_FILESP_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Scoped file holder: closes the file when it goes out of scope. A file
// opened for reading must be a regular file: a named pipe, a device or a
// directory is refused at once, and the open never waits for a writer.
class FileSP {
public:
  // error() for a name that is not a regular file.
  static constexpr int not_regular = -1;

  FileSP(const char *path, const char *mode) {
    if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "rb") != 0) {
      file = std::fopen(path, mode);
      failure = file ? 0 : errno;
      return;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      failure = errno;
      return;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      failure = not_regular;
      return;
    }
    file = fdopen(fd, mode);
    if (!file) {
      failure = errno;
      ::close(fd);
    }
  }
  ~FileSP() {
    if (file)
      std::fclose(file);
  }
  FileSP(const FileSP &) = delete;
  FileSP &operator=(const FileSP &) = delete;
  FILE *get() const { return file; }
  // Why opening failed: an errno value or not_regular; 0 when it did not.
  int error() const { return failure; }

private:
  FILE *file = nullptr;
  int failure = 0;
};

#endif
