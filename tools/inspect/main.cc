// celbind-inspect: lists, verifies and extracts sprite archives.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "common/process_memory.h"
#include "common/standard_streams.h"
#include "common/descriptor_output.h"
#include "inspect/inspect_command.h"

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  celbind::useUtf8Console();
  celbind::keepFreedMemoryForReuse();
  const std::vector<std::string> args(argv + 1, argv + argc);
  celbind::DescriptorBuffer standardOutput(STDOUT_FILENO);
  std::ostream out(&standardOutput);
  return celbind::runInspect(args, out, std::cerr);
}
