#include <iostream>
#include <string>
#include <vector>

#include "common/process_memory.h"
#include "common/standard_streams.h"
#include "driver/run_frame.h"

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  celbind::reportBrokenPipesAsWriteErrors();
  celbind::keepFreedMemoryForReuse();
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return celbind::runCelBind(args, std::cin, std::cout, std::cerr);
}
