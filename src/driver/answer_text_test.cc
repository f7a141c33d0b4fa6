/*
 * Runs byte strings through AnswerText and compares the UTF-8 text that comes out, covering
 * byte-order marks, UTF-16 pairs, line ends and a lone last byte. Most cases come from a string
 * stream that holds the whole script at once; the others come from a source that hands over a few
 * bytes per refill, so that units, pairs and CR LF are cut between reads. The decoder's flags are
 * checked after the text has been read to its end.
 */
#include "driver/answer_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

namespace celbind {
namespace {

// AnswerText keeps a bare pointer to the buffer of `source`, so `source` is declared first and
// outlives it. The buffer iterators skip no white space, so line ends reach the comparison.
std::string decoded(const std::string& bytes) {
  std::istringstream source(bytes);
  AnswerText text(source.rdbuf());
  std::istream in(&text);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-16 little-endian bytes of ASCII text.
std::string utf16Little(const std::string& ascii) {
  std::string bytes;
  // The low byte comes first and the high byte of ASCII is zero. The zero is added as a character,
  // since the literal "\0" would append nothing.
  for (char c : ascii) bytes += std::string(1, c) + '\0';
  return bytes;
}

// The pair case: bytes 3D D8 00 DE are the units D83D DE00, which make U+1F600, in UTF-8 F0 9F 98
// 80. Bytes read while looking for a mark must not be lost when none is there: EF BB at the end of
// input comes out unchanged, as does EF BC 81, which parts from the mark at its second byte.
TEST(AnswerText, MarksAtTheVeryStartAreDroppedAndUtf16BecomesUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain bytes", "out.kpx\r\n\xE9t\xE9\n", "out.kpx\n\xE9t\xE9\n"},
      {"UTF-8 mark", "\xEF\xBB\xBF; my sprites\nout.kpx\n", "; my sprites\nout.kpx\n"},
      {"UTF-8 mark only", "\xEF\xBB\xBF", ""},
      {"a mark after the start stays", "a\n\xEF\xBB\xBF" "b\n", "a\n\xEF\xBB\xBF" "b\n"},
      {"two marks: the second stays", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", "\xEF\xBB\xBF" "a"},
      {"the start of a mark only", "\xEF\xBB", "\xEF\xBB"},
      {"a UTF-8 character like a mark's start", "\xEF\xBC\x81!\n", "\xEF\xBC\x81!\n"},
      {"empty", "", ""},
      {"UTF-16 LE", "\xFF\xFE" + utf16Little("out.kpx\r\n"), "out.kpx\n"},
      {"UTF-16 BE", std::string("\xFE\xFF\0a\0\n", 6), "a\n"},
      {"UTF-16 LE, a Latin letter and a pair", std::string("\xFF\xFE\xE9\0\x3D\xD8\x00\xDE\n\0", 10),
       "\xC3\xA9\xF0\x9F\x98\x80\n"},
      {"UTF-16 BE, a pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
      {"UTF-16 LE, a lone half of a pair", std::string("\xFF\xFE\x00\xD8" "a\0", 6), "\xEF\xBF\xBD" "a"},
      {"UTF-16 LE, a first half at the end", std::string("\xFF\xFE" "a\0\x3D\xD8", 6), "a\xEF\xBF\xBD"},
      {"UTF-16 LE, half a unit at the end: left out", std::string("\xFF\xFE" "a\0b", 5), "a"},
      {"UTF-16 mark only", "\xFE\xFF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.bytes), c.text);
  }
}

// A lone CR ends a line as CR LF and LF do, so a script from an editor
// that ends lines with CR alone is not one long answer; CR LF split
// between two reads is still one line end.
TEST(AnswerText, EveryLineEndBecomesALineFeed) {
  // In "a\r\r\nb" each carriage return gives a line feed and the line feed after the second is
  // dropped, so one blank line remains.
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"CR alone", "out.kpx\rs.pcx\r0\r", "out.kpx\ns.pcx\n0\n"},
      {"a blank line of CRs", "a\r\rb", "a\n\nb"},
      {"CR LF and LF", "a\r\nb\nc\r\n", "a\nb\nc\n"},
      {"CR, then CR LF", "a\r\r\nb", "a\n\nb"},
      {"UTF-16, CR alone", "\xFF\xFE" + utf16Little("a\rb\r"), "a\nb\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.bytes), c.text);
  }
}

// Hands its bytes on a few at a time, as a pipe does when the writer is slow.
class TrickleSource : public std::streambuf {
 public:
  // `piece` must be at least 1: with 0 a refill would offer an empty range and never move on.
  TrickleSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}

 protected:
  int_type underflow() override {
    if (served_ == bytes_.size()) return traits_type::eof();
    const size_t count = std::min(piece_, bytes_.size() - served_);
    // The get area points straight into `bytes_`, so that string must not change while it is read.
    // `served_` counts the bytes offered, not those already taken.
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

TEST(AnswerText, CarriageReturnAndLineFeedSplitBetweenReadsAreOneLineEnd) {
  // With one byte per refill, a read can bring nothing but the line feed that belongs to the
  // carriage return before it. No text is left then, and underflow must fill again instead of
  // reporting the end.
  for (size_t piece : {1, 2, 3}) {
    SCOPED_TRACE(piece);
    TrickleSource source("ab\r\ncd\r\r\n", piece);
    AnswerText text(&source);
    std::istream in(&text);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ab\ncd\n\n");
  }
}

TEST(AnswerText, TellsOfUtf16AndOfALoneLastByteLeftOut) {
  struct Case {
    std::string bytes;
    bool utf16;
    bool dropped;
  } cases[] = {
      {"a\n", false, false},
      {"\xFF\xFE" + utf16Little("a\n"), true, false},
      {"\xFF\xFE" + utf16Little("a\n") + "\n", true, true},
      {std::string("\xFE\xFF\0a\0\n\n", 7), true, true},
  };
  for (const Case& c : cases) {
    std::istringstream source(c.bytes);
    AnswerText text(source.rdbuf());
    std::istream in(&text);
    // This read to the end must come before the checks below: the form is recognised at the first
    // fill, and the lone byte is noticed only when the source has no more.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a\n");
    EXPECT_EQ(text.fromUtf16(), c.utf16);
    EXPECT_STREQ(text.markedForm(), c.utf16 ? "UTF-16" : nullptr);
    EXPECT_EQ(text.droppedLoneLastByte(), c.dropped);
  }
}

TEST(AnswerText, UnitsAndPairsSplitBetweenReadsOfALongScript) {
  std::string bytes = "\xFF\xFE" + utf16Little("a");
  std::string expected = "a";
  for (int i = 0; i < 3000; ++i) {
    bytes += std::string("\x3D\xD8\x00\xDE", 4);
    expected += "\xF0\x9F\x98\x80";
    if (i % 7 == 0) {
      // A line feed adds 2 bytes between pairs of 4, so the cuts fall at changing places within a
      // pair.
      bytes += utf16Little("\n");
      expected += "\n";
    }
  }
  // Odd sizes cut through the middle of 2-byte units. The script is over 12000 bytes, so even
  // pieces of 4093 need several fills.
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
