// celbind-script: makes answer scripts from a folder of frames, and checks
// answer scripts before a build.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "common/descriptor_output.h"
#include "common/standard_streams.h"
#include "script/script_command.h"

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  celbind::useUtf8Console();
  const std::vector<std::string> args(argv + 1, argv + argc);
  celbind::DescriptorBuffer standardOutput(STDOUT_FILENO);
  std::ostream out(&standardOutput);
  return celbind::runScriptCommand(args, out, std::cerr);
}
