// Text drawn by the image library in its built-in font. A bitmap the
// library cannot make is reported as std::bad_alloc, as the contact sheet
// reports every shortage of memory.
#include "image/text_image.h"

#include <cstring>
#include <new>

#include "common/utf8_check.h"
#include "image/image_library.h"

#include <allegro.h>

namespace celbind {

namespace {

// The text as the library draws it: UTF-8 (its default), each character
// its font has no glyph for (and each control character) a '?'. Text that
// is not well-formed UTF-8 is drawn as printable ASCII alone, since the
// library's reading could take a stray byte for part of a longer sequence.
std::string drawable(const std::string& text) {
  std::string safe;
  if (!isUtf8(text)) {
    safe = text;
    for (char& c : safe) {
      if (c < 0x20 || c > 0x7e) c = '?';
    }
    return safe;
  }
  startImageLibrary();
  const int ranges = get_font_ranges(font);
  const auto hasGlyph = [ranges](int c) {
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return false;
    for (int r = 0; r < ranges; ++r) {
      if (c >= get_font_range_begin(font, r) && c <= get_font_range_end(font, r)) return true;
    }
    return false;
  };
  const char* at = text.c_str();
  char encoded[8];
  for (int c = ugetc(at); c != 0; at += uwidth(at), c = ugetc(at)) {
    const int length = usetc(encoded, hasGlyph(c) ? c : '?');
    safe.append(encoded, static_cast<size_t>(length));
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
  return text_length(font, drawable(text).c_str());
}

TextMask renderText(const std::string& text) {
  TextMask mask;
  const std::string safe = drawable(text);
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
