#ifndef PELMORA_FILESP_H
#define PELMORA_FILESP_H

#include <cstdio>

// Scoped file holder: closes the file when it goes out of scope.
class FileSP {
public:
  FileSP(const char *path, const char *mode) : file(std::fopen(path, mode)) {}
  ~FileSP() {
    if (file)
      std::fclose(file);
  }
  FileSP(const FileSP &) = delete;
  FileSP &operator=(const FileSP &) = delete;
  FILE *get() const { return file; }

private:
  FILE *file;
};

#endif
