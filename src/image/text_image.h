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

// The height of a line and the width of `text` (UTF-8), in pixels.
// Characters the built-in font has no glyph for (it has Latin-1, Latin
// Extended-A and the euro sign beside ASCII), control characters, and
// every byte but printable ASCII of text that is not UTF-8, are shown as
// '?'.
int32_t textLineHeight();
int32_t textWidth(const std::string& text);

// Throws std::bad_alloc when the library cannot make the bitmap to draw in.
TextMask renderText(const std::string& text);

}  // namespace celbind

#endif  // CELBIND_IMAGE_TEXT_IMAGE_H_
