#ifndef CELBIND_IMAGE_CONTENT_KIND_H_
#define CELBIND_IMAGE_CONTENT_KIND_H_

// What a file that is not a frame holds, told by its first bytes, so that a
// file whose name says PNG or PCX but whose content is something else is
// named with what it is ("a JPEG picture") instead of being passed over.

#include <cstddef>
#include <cstdint>
#include <string>

namespace celbind {

// The first bytes needed to tell every kind below apart.
inline constexpr size_t kContentHeadBytes = 128;

// "a JPEG picture", "a GIF picture", "a BMP picture", "a WebP picture",
// "a TIFF picture", "a QOI picture", "an Aseprite file", "a Photoshop
// file", "a ZIP archive", "text", "an empty file" or "data of no kind
// known here", from the first `length` bytes of a file (at most
// kContentHeadBytes count). PNG and PCX are not told here.
std::string contentKindWords(const uint8_t* head, size_t length);

// Whether a file name ends in .png or .pcx (any case): a name that says
// the file is a frame.
bool nameSaysFrame(const std::string& fileName);

}  // namespace celbind

#endif  // CELBIND_IMAGE_CONTENT_KIND_H_
