#include "image/text_image.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

bool drawnAlike(const std::string& a, const std::string& b) {
  const TextMask ma = renderText(a), mb = renderText(b);
  return ma.width == mb.width && ma.height == mb.height && ma.covered == mb.covered;
}

// Action names are drawn in their own letters where the font has them, one
// glyph a character, and a '?' where it has none, never as the bytes of
// their UTF-8 nor as the library's sign for a missing glyph.
TEST(TextImageTest, NamesInTheirOwnLettersWhereTheFontHasThem) {
  const int32_t glyph = textWidth("?");
  ASSERT_GT(glyph, 0);
  struct Case {
    const char* text;
    const char* drawnAs;  // nullptr: in its own letters, not as '?'
  };
  const Case cases[] = {
      {"saut_\xc3\xa9", nullptr},                 // é, Latin-1
      {"\xc5\x82uk", nullptr},                    // ł, Latin Extended-A
      {"\xe6\x97\xa5\xe6\x9c\xac", "??"},         // 日本: no glyph
      {"walk\xe9", "walk?"},                      // Latin-1 byte, not UTF-8
      {"a\tb\x7f", "a?b?"},                       // control characters
      {"\xc2\x85x", "?x"},                        // a C1 control in UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.drawnAs != nullptr) {
      EXPECT_TRUE(drawnAlike(c.text, c.drawnAs));
      continue;
    }
    std::string questioned;
    for (const unsigned char byte : std::string(c.text)) {
      if (byte < 0x80 || byte >= 0xc0) questioned += byte < 0x80 ? static_cast<char>(byte) : '?';
    }
    EXPECT_EQ(textWidth(c.text), textWidth(questioned));
    EXPECT_FALSE(drawnAlike(c.text, questioned));
  }
}

}  // namespace
}  // namespace celbind
