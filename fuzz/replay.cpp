// Runs a fuzz target over the files and folders named on the command line,
// once each, for builds without libFuzzer: the tests replay the seed corpus
// this way under every compiler and sanitizer. Fails when a name does not
// exist or no input was found, so that a moved corpus cannot pass unseen.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {
void runFile(const std::filesystem::path &path) {
  // Named first, so that the output of a crash says which input it was.
  std::fprintf(stderr, "%s\n", path.c_str());
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput((const uint8_t *)bytes.data(), bytes.size());
}
} // namespace

int main(int argc, char **argv) {
  int count = 0;
  for (int i = 1; i < argc; i++) {
    const std::filesystem::path arg(argv[i]);
    if (std::filesystem::is_directory(arg)) {
      for (const auto &entry :
           std::filesystem::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) {
          runFile(entry.path());
          count++;
        }
    } else if (std::filesystem::is_regular_file(arg)) {
      runFile(arg);
      count++;
    } else {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 1;
    }
  }
  std::printf("%d inputs run\n", count);
  return count > 0 ? 0 : 1;
}
