#ifndef CELBIND_DRIVER_RUN_OPTIONS_H_
#define CELBIND_DRIVER_RUN_OPTIONS_H_

#include <string>
#include <vector>

namespace celbind {

struct RunOptions {
  bool crop = false;           // -c
  bool dedupFiles = false;     // -f
  bool dedupPalettes = false;  // -p
  int quietLevel = 0;          // 0 normal, 1 with -q, 2 with -s
};

enum class ParseOutcome { Run, ShowUsage, InvalidOption };

struct ParsedCommandLine {
  RunOptions options;
  ParseOutcome outcome = ParseOutcome::Run;
  char invalidOption = 0;
};

// Looks at the arguments after the program's name, first to last. Of an
// argument beginning with '-' only its second character counts; other
// arguments are ignored. -h or -? stops at once, as does an invalid option.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);

extern const char kUsageText[];

}  // namespace celbind

#endif  // CELBIND_DRIVER_RUN_OPTIONS_H_
