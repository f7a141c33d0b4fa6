// celbind-studio: a character's folder built again at every change and
// shown live in the viewer page.

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "common/descriptor_output.h"
#include "common/standard_streams.h"
#include "studio/studio_command.h"

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  celbind::DescriptorBuffer standardOutput(STDOUT_FILENO);
  std::ostream out(&standardOutput);
  return celbind::runStudio(args, out, std::cerr);
}
