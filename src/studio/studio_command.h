#ifndef CELBIND_STUDIO_STUDIO_COMMAND_H_
#define CELBIND_STUDIO_STUDIO_COMMAND_H_

// celbind-studio FOLDER [--port N] [--open]: the character's folder built
// again at every change and shown live in the viewer page. Prints the
// page's address (with its token) on its first line, one line a build
// after it, and serves until Ctrl+C (or the console closing). Returns 0
// when it ended so, 2 for bad usage, a folder it cannot serve, or a folder
// another studio serves.

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace celbind {

int runStudio(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_STUDIO_STUDIO_COMMAND_H_
