// celbind-mkexample: draws the bundled example's sprites and writes them with
// the example's answer script, or checks that a folder holds exactly what it
// would write.

#include <cstdio>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "example_set.h"
#include "testing/pcx_codec.h"

namespace {

constexpr const char kUsage[] =
    "usage: celbind-mkexample DIR            write the example's sprites and answers.txt into DIR\n"
    "       celbind-mkexample --check DIR    exit 0 when DIR holds them as they would be written\n";

// Stops at the first file that can't be written and returns 2; files written before it stay. The
// folder is not created here.
int writeAll(const std::string& dir) {
  for (const celbind::example::ExampleFile& file : celbind::example::exampleFiles()) {
    const std::string path = dir + "/" + file.name;
    if (!celbind::fixture::writeFile(path, file.bytes)) {
      std::fprintf(stderr, "celbind-mkexample: can't write %s\n", path.c_str());
      return 2;
    }
  }
  return 0;
}

// Goes on after a difference, so that one run names every file that differs, and returns 1 if
// there was one. Other files in the folder are not looked at.
int checkAll(const std::string& dir) {
  int status = 0;
  for (const celbind::example::ExampleFile& file : celbind::example::exampleFiles()) {
    const std::string path = dir + "/" + file.name;
    // Compares the whole contents byte for byte, so a change in encoding counts even when the
    // picture looks the same.
    if (celbind::fixture::readFile(path) != file.bytes) {
      std::fprintf(stderr, "celbind-mkexample: %s is not what the generator makes\n", path.c_str());
      status = 1;
    }
  }
  if (status != 0) std::fputs("(run scripts/make-example-art.sh, look at the pictures, commit them)\n", stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // A single argument that starts with '-' is not taken for a folder, so a lone "--check" ends in
  // the usage text and exit status 2.
  if (args.size() == 1 && args[0][0] != '-') return writeAll(args[0]);
  if (args.size() == 2 && args[0] == "--check") return checkAll(args[1]);
  std::fputs(kUsage, stderr);
  return 2;
}
