// celbind-inspect: lists, verifies and extracts sprite archives.

#include <iostream>
#include <string>
#include <vector>

#include "common/standard_streams.h"
#include "inspect/inspect_command.h"

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return celbind::runInspect(args, std::cout, std::cerr);
}
