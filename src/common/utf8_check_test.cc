#include "common/utf8_check.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

TEST(Utf8Check, TellsWellFormedTextFromLegacyCodePagesAndBrokenSequences) {
  const struct {
    const char* what;
    std::string text;
    bool utf8;
  } cases[] = {
      {"ASCII", "walk1.pcx", true},
      {"an empty name", "", true},
      {"two-byte e acute", "caf\xc3\xa9.pcx", true},
      {"three-byte CJK", "\xe6\x97\xa5\xe6\x9c\xac.pcx", true},
      {"four-byte U+10FFFF", "\xf4\x8f\xbf\xbf", true},
      {"Windows-1252 e acute", "vol \xe9 1.pcx", false},
      {"a stray continuation byte", "a\x80", false},
      {"a sequence cut at the end", "caf\xc3", false},
      {"a lead byte before ASCII", "\xc3z", false},
      {"overlong two bytes", "\xc0\xaf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"a surrogate", "\xed\xa0\x80", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isUtf8(c.text), c.utf8) << c.what;
    EXPECT_EQ(notUtf8Note(c.text).empty(), c.utf8) << c.what;
  }
}

}  // namespace
}  // namespace celbind
