#include "file/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>

SafeFile::SafeFile(const char *path) : target(path) {
  struct stat st;
  if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path, resolved))
      target = resolved;
  }
  if (stat(target.c_str(), &st) == 0) {
    // A device or a pipe has no contents to lose, and renaming over it
    // would replace the special file itself: it is written as it is.
    if (!S_ISREG(st.st_mode)) {
      openInPlace();
      return;
    }
    // Renaming over a file needs only its folder's permission; a file that
    // may not be written in place is not replaced either.
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
      return;
    replacing = true;
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }

  // A short name of its own, so that a target name near the length limit
  // still leaves room for it.
  const size_t slash = target.rfind('/');
  temp = (slash == std::string::npos ? std::string()
                                     : target.substr(0, slash + 1)) +
         ".pelmora-XXXXXX";
  const int fd = mkostemp(&temp[0], O_CLOEXEC);
  if (fd < 0) {
    temp.clear();
    return;
  }
  file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    discard();
  }
}

// A pipe that nobody reads would hold the open, and the program, for ever:
// it is refused. A reader that leaves before the end makes the write fail,
// instead of its signal ending the program.
void SafeFile::openInPlace() {
  const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old_sigpipe);
  sigpipe_ignored = true;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file = fdopen(fd, "wb");
  if (!file)
    close(fd);
}

SafeFile::~SafeFile() {
  if (file)
    std::fclose(file);
  if (sigpipe_ignored)
    sigaction(SIGPIPE, &old_sigpipe, nullptr);
  discard();
}

void SafeFile::discard() {
  if (!temp.empty())
    unlink(temp.c_str());
  temp.clear();
}

int SafeFile::commit() {
  if (!file)
    return -1;
  if (temp.empty()) {
    const bool ok = !std::ferror(file) && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return ok && closed ? 0 : -1;
  }
  bool ok = !std::ferror(file) && std::fflush(file) == 0 &&
            fchmod(fileno(file), (mode_t)mode) == 0;
  // When an existing file is replaced its old contents are gone once the
  // rename is on disk, so the new ones must be there first.
  if (ok && replacing)
    ok = fsync(fileno(file)) == 0;
  if (std::fclose(file) != 0)
    ok = false;
  file = nullptr;
  if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
    discard();
    return -1;
  }
  temp.clear();
  return 0;
}
