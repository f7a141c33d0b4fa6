#ifndef CELBIND_SCRIPT_SCRIPT_COMMAND_H_
#define CELBIND_SCRIPT_SCRIPT_COMMAND_H_

// The commands of celbind-script, runnable in-process:
//   new [--shared] [--groups FILE] [--axes FILE] [--archive NAME] FOLDER
//   check [-c] [-f] [-p] ANSWERS
//   -h / --help (the usage, on `out`), --version
// Returns the exit status: 0 done (check: no problems), 1 check found
// problems, 2 bad usage, a refused folder or setting file, answers that
// cannot be read, or output that cannot be written to `out`. Scripts and
// reports go to `out`, complaints (one line) to `err`.

#include <ostream>
#include <string>
#include <vector>

namespace celbind {

int runScriptCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_SCRIPT_COMMAND_H_
