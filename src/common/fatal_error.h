#ifndef CELBIND_COMMON_FATAL_ERROR_H_
#define CELBIND_COMMON_FATAL_ERROR_H_

#include <stdexcept>
#include <string>

namespace celbind {

// The one way deeper code ends a run: it carries the exact line to print.
// Only the driver catches it, prints what() on standard output and exits 1.
class FatalError : public std::runtime_error {
 public:
  explicit FatalError(const std::string& line) : std::runtime_error(line) {}
};

}  // namespace celbind

#endif  // CELBIND_COMMON_FATAL_ERROR_H_
