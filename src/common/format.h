#ifndef CELBIND_COMMON_FORMAT_H_
#define CELBIND_COMMON_FORMAT_H_

#include <cstdio>
#include <string>

// The formats are checked as the C library in use reads them: MinGW's
// <cstdio> names its own (GNU-style, with %zu); elsewhere plain printf.
#ifdef __MINGW_PRINTF_FORMAT
#define CELBIND_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define CELBIND_PRINTF_FORMAT printf
#endif

namespace celbind {

// printf-style formatting into a std::string; the printed lines of the tool
// are written as C format strings so they read exactly as they are shown.
std::string format(const char* fmt, ...) __attribute__((format(CELBIND_PRINTF_FORMAT, 1, 2)));

}  // namespace celbind

#endif  // CELBIND_COMMON_FORMAT_H_
