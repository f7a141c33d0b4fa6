// Text drawn by the image library in its built-in font. A bitmap the
// library cannot make is reported as std::bad_alloc, as the contact sheet
// reports every shortage of memory.
#include "image/text_image.h"

#include <cstring>
#include <new>

#include "image/image_library.h"

#include <allegro.h>

namespace celbind {

namespace {

// The library reads strings as UTF-8 by default; anything but printable
// ASCII could be taken for part of a longer sequence.
std::string printableAscii(const std::string& text) {
  std::string safe = text;
  for (char& c : safe) {
    if (c < 0x20 || c > 0x7e) c = '?';
  }
  return safe;
}

}  // namespace

int32_t textLineHeight() {
  startImageLibrary();
  return text_height(font);
}

int32_t textWidth(const std::string& text) {
  startImageLibrary();
  return text_length(font, printableAscii(text).c_str());
}

TextMask renderText(const std::string& text) {
  TextMask mask;
  const std::string safe = printableAscii(text);
  mask.width = textWidth(safe);
  mask.height = textLineHeight();
  if (mask.width <= 0 || mask.height <= 0) return TextMask{};
  BITMAP* bitmap = create_bitmap_ex(8, mask.width, mask.height);
  if (bitmap == nullptr) throw std::bad_alloc();
  clear_to_color(bitmap, 0);
  textout_ex(bitmap, font, safe.c_str(), 0, 0, 1, -1);
  mask.covered.resize(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height));
  for (int y = 0; y < mask.height; ++y) {
    std::memcpy(mask.covered.data() + static_cast<size_t>(y) * mask.width, bitmap->line[y],
                static_cast<size_t>(mask.width));
  }
  destroy_bitmap(bitmap);
  return mask;
}

}  // namespace celbind
