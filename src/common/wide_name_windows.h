#ifndef CELBIND_COMMON_WIDE_NAME_WINDOWS_H_
#define CELBIND_COMMON_WIDE_NAME_WINDOWS_H_

#include <string>

namespace celbind {

// A UTF-8 name as the wide-character calls of Windows take it; false, with
// errno set (ENOENT for an empty name or bytes that are not UTF-8, which no
// Windows name can hold), when there is none.
bool wideName(const std::string& name, std::wstring& wide);

}  // namespace celbind

#endif  // CELBIND_COMMON_WIDE_NAME_WINDOWS_H_
