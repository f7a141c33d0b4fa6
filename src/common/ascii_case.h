#ifndef CELBIND_COMMON_ASCII_CASE_H_
#define CELBIND_COMMON_ASCII_CASE_H_

#include <string>

namespace celbind {

// The text with its ASCII capitals made small, every other byte as it is:
// names compared as a Windows folder compares them, in one spelling.
std::string asciiLowered(std::string text);

}  // namespace celbind

#endif  // CELBIND_COMMON_ASCII_CASE_H_
