#ifndef CELBIND_IMAGE_TEXT_IMAGE_H_
#define CELBIND_IMAGE_TEXT_IMAGE_H_

// One line of text drawn by the image library in its built-in font, handed
// back as a mask to be painted in any colour.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

struct TextMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> covered;  // width * height, 1 where the glyphs are
};

// The height of a line and the width of `text`, in pixels. Characters other
// than printable ASCII are shown as '?'.
int32_t textLineHeight();
int32_t textWidth(const std::string& text);

// Throws std::bad_alloc when the library cannot make the bitmap to draw in.
TextMask renderText(const std::string& text);

}  // namespace celbind

#endif  // CELBIND_IMAGE_TEXT_IMAGE_H_
