#ifndef PELMORA_E2E_SCRATCH_H
#define PELMORA_E2E_SCRATCH_H

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// A scratch folder that the program runs in, where its choosers start, with
// a home whose toolkit settings pick the toolkit's own chooser rather than a
// desktop one that may or may not be installed. The folder is `dir`; the
// current folder and HOME come back, and everything goes, with the object.
class Scratch {
public:
  explicit Scratch(const std::string &name) {
    namespace fs = std::filesystem;
    std::string tmpl = "/tmp/pelmora-" + name + "-XXXXXX";
    root = mkdtemp(tmpl.data());
    dir = root + "/work";
    fs::create_directories(dir);
    fs::create_directories(root + "/home/.fltk/fltk.org");
    std::ofstream(root + "/home/.fltk/fltk.org/fltk.prefs")
        << "; FLTK preferences file format 1.0\n"
           "; vendor: fltk.org\n; application: fltk\n\n"
           "[./options]\n\nFNFCUsesGTK:0\n";
    old_cwd = fs::current_path();
    const char *home = std::getenv("HOME");
    old_home = home ? home : "";
    setenv("HOME", (root + "/home").c_str(), 1);
    fs::current_path(dir);
  }
  ~Scratch() {
    std::filesystem::current_path(old_cwd);
    setenv("HOME", old_home.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  Scratch(const Scratch &) = delete;
  Scratch &operator=(const Scratch &) = delete;

  std::string root, dir;

private:
  std::string old_home;
  std::filesystem::path old_cwd;
};

#endif
