#ifndef CELBIND_COMMON_BASE64_H_
#define CELBIND_COMMON_BASE64_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace celbind {

// Appends the standard base64 text of `length` bytes (with '=' padding) to
// `out`. Pieces of a longer run of bytes may be encoded one after another
// when every piece but the last holds a multiple of 3 bytes.
void appendBase64(const uint8_t* bytes, size_t length, std::string& out);

}  // namespace celbind

#endif  // CELBIND_COMMON_BASE64_H_
