#ifndef CELBIND_COMMON_UTF8_CHECK_H_
#define CELBIND_COMMON_UTF8_CHECK_H_

#include <string>

namespace celbind {

// Whether `text` is well-formed UTF-8: no stray continuation byte, no
// sequence cut short, none longer than needed, no surrogate, nothing past
// U+10FFFF. Names in a script an editor saved in a legacy code page (a
// Latin-1 or Windows-1252 'é' is the one byte E9) are not.
bool isUtf8(const std::string& text);

// The note that goes with a name that names no file and is not UTF-8:
// "" for a name that is.
std::string notUtf8Note(const std::string& name);

}  // namespace celbind

#endif  // CELBIND_COMMON_UTF8_CHECK_H_
