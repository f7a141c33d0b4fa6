#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "common/process_memory.h"
#include "common/standard_streams.h"
#include "driver/run_frame.h"

namespace {

// CELBIND_WORK_AHEAD=off prepares every file in its turn, as for answers
// typed at a terminal; =on prepares the coming files on a second thread
// whatever the input and the machine. The tests build the same answers
// both ways and compare the archives.
celbind::WorkThreads workThreadsAsked() {
  const char* asked = std::getenv("CELBIND_WORK_AHEAD");
  if (asked == nullptr) return celbind::WorkThreads::Auto;
  if (std::strcmp(asked, "off") == 0) return celbind::WorkThreads::One;
  if (std::strcmp(asked, "on") == 0) return celbind::WorkThreads::Two;
  return celbind::WorkThreads::Auto;
}

}  // namespace

int main(int argc, char** argv) {
  celbind::useBinaryStandardStreams();
  celbind::useUtf8Console();
  celbind::reportBrokenPipesAsWriteErrors();
  celbind::keepFreedMemoryForReuse();
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  celbind::RunHooks hooks;
  hooks.workThreads = workThreadsAsked();
  return celbind::runCelBind(args, std::cin, std::cout, std::cerr, hooks);
}
