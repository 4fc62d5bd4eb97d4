/*
 * Starts the built program as a child process for each row of a table of argument lists, then
 * compares its exit status, standard output and standard error with the exact text expected. Both
 * streams go to files in a fresh temporary directory, which are read back once the child has
 * ended.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Version.h"

namespace {
struct Result {
  int status;
  std::string out, err;
};

std::string slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program without a display, so that anything that tried to open a
// window would fail instead of hanging.
Result run(const std::vector<std::string> &args) {
  char dir[] = "/tmp/pelmora-cli-XXXXXX";
  EXPECT_TRUE(mkdtemp(dir));
  const std::string out = std::string(dir) + "/out",
                    err = std::string(dir) + "/err";
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the child's streams are redirected, so the test's own output is untouched. Status 127
    // marks a failed redirect or exec and matches no expected status, since the table holds only 0
    // and 1.
    if (!std::freopen(out.c_str(), "w", stdout) ||
        !std::freopen(err.c_str(), "w", stderr))
      _exit(127);
    unsetenv("DISPLAY");
    std::vector<char *> argv{const_cast<char *>(PELMORA_BIN)};
    for (const auto &a : args)
      argv.push_back(const_cast<char *>(a.c_str()));
    // execv needs a null pointer after the last argument.
    argv.push_back(nullptr);
    execv(PELMORA_BIN, argv.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  // A child ended by a signal gives -1, so a crash cannot pass for an expected exit.
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(out), slurp(err)};
}

const std::string usage = "\n"
                          "Usage: pelmora [OPTIONS] filename\n"
                          "\n"
                          "Options:\n"
                          "  --theme=dark\t\t use dark theme\n"
                          "  --theme=light\t\t use light theme\n"
                          "\n";
const std::string version = std::string("Pelmora ") + PELMORA_VERSION + "\n";

struct Case {
  std::vector<std::string> args;
  int status;
  std::string out, err;
};
} // namespace

TEST(CommandLine, OptionsPrintAndExitAsDocumented) {
  const Case cases[] = {
      {{"--version"}, 0, version, ""},
      {{"--help"}, 0, usage, ""},
      {{"--theme=blue"}, 1, "", "Unknown theme: \"blue\"\n" + usage},
      {{"--theme", "purple"}, 1, "", "Unknown theme: \"purple\"\n" + usage},
      {{"--theme"}, 1, "", usage},
      {{"--bogus"}, 1, "", usage},
      {{"-x"}, 1, "", usage},
      // Options are handled strictly in order.
      {{"--version", "--theme=blue"}, 0, version, ""},
      {{"--theme=light", "--help", "--version"}, 0, usage, ""},
      {{"--theme=blue", "--version"},
       1,
       "",
       "Unknown theme: \"blue\"\n" + usage},
  };
  for (const Case &c : cases) {
    const Result r = run(c.args);
    // Labels failures with at most the first two arguments.
    const std::string name =
        c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.status, c.status) << name;
    EXPECT_EQ(r.out, c.out) << name;
    EXPECT_EQ(r.err, c.err) << name;
  }
}
