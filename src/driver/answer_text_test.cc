#include "driver/answer_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace celbind {
namespace {

std::string decoded(const std::string& bytes) {
  std::istringstream source(bytes);
  AnswerText text(source.rdbuf());
  std::istream in(&text);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-16 little-endian bytes of ASCII text.
std::string utf16Little(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) bytes += std::string(1, c) + '\0';
  return bytes;
}

TEST(AnswerText, MarksAtTheVeryStartAreDroppedAndUtf16BecomesUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain bytes", "out.kpx\r\n\xE9t\xE9\n", "out.kpx\r\n\xE9t\xE9\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF; my sprites\nout.kpx\n", "; my sprites\nout.kpx\n"},
      {"UTF-8 mark only", "\xEF\xBB\xBF", ""},
      {"a mark after the start stays", "a\n\xEF\xBB\xBF" "b\n", "a\n\xEF\xBB\xBF" "b\n"},
      {"two marks: the second stays", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},
      {"the start of a mark only", "\xEF\xBB", "\xEF\xBB"},
      {"a UTF-8 character like a mark's start", "\xEF\xBC\x81!\n", "\xEF\xBC\x81!\n"},
      {"empty", "", ""},
      {"UTF-16 LE", "\xFF\xFE" + utf16Little("out.kpx\r\n"), "out.kpx\r\n"},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\0\n", 6), "a\n"},
      {"UTF-16 LE, a Latin letter and a pair", std::string("\xFF\xFE\xE9\0\x3D\xD8\x00\xDE\n\0", 10),
       "\xC3\xA9\xF0\x9F\x98\x80\n"},
      {"UTF-16 BE, a pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16 LE, a lone half of a pair", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\xEF\xBF\xBD" "a"},
      {"UTF-16 LE, a first half at the end", std::string("\xFF\xFE" "a\0\x3D\xD8", 6), "a\xEF\xBF\xBD"},
      {"UTF-16 LE, half a unit at the end", std::string("\xFF\xFE" "a\0b", 5), "a\xEF\xBF\xBD"},
      {"UTF-16 mark only", "\xFE\xFF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.bytes), c.text);
  }
}

// Hands its bytes on a few at a time, as a pipe does when the writer is slow.
class TrickleSource : public std::streambuf {
 public:
  TrickleSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (served_ == bytes_.size()) return traits_type::eof();
    const size_t count = std::min(piece_, bytes_.size() - served_);
    char* start = &bytes_[served_];
    setg(start, start, start + count);
    served_ += count;
    return traits_type::to_int_type(*start);
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t served_ = 0;
};

TEST(AnswerText, UnitsAndPairsSplitBetweenReadsOfALongScript) {
  std::string bytes = "\xFF\xFE" + utf16Little("a");
  std::string expected = "a";
  for (int i = 0; i < 3000; ++i) {
    bytes += std::string("\x3D\xD8\x00\xDE", 4);
    expected += "\xF0\x9F\x98\x80";
    if (i % 7 == 0) {
      bytes += utf16Little("\n");
      expected += "\n";
    }
  }
  for (size_t piece : {1, 3, 5, 4093}) {
    SCOPED_TRACE(piece);
    TrickleSource source(bytes, piece);
    AnswerText text(&source);
    std::istream in(&text);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
  }
}

}  // namespace
}  // namespace celbind
