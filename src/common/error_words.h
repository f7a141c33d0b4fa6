#ifndef CELBIND_COMMON_ERROR_WORDS_H_
#define CELBIND_COMMON_ERROR_WORDS_H_

#include <string>
#include <system_error>

namespace celbind {

// Why a file call failed, in the words this system's users know: the C
// library's on POSIX systems ("No such file or directory"), Windows' own on
// Windows ("No such file or folder", "In use by another program"). Every
// message that gives the reason of a failed file call takes it from here,
// so that all the programs say it alike. `error` is an errno value.
std::string errorWords(int error);
// The same for an error a library call reported as a code.
std::string errorWords(const std::error_code& error);

}  // namespace celbind

#endif  // CELBIND_COMMON_ERROR_WORDS_H_
