#ifndef CELBIND_COMMON_FORMAT_H_
#define CELBIND_COMMON_FORMAT_H_

#include <string>

namespace celbind {

// printf-style formatting into a std::string; the printed lines of the tool
// are written as C format strings so they read exactly as they are shown.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace celbind

#endif  // CELBIND_COMMON_FORMAT_H_
