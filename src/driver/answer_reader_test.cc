/*
 * Feeds AnswerReader scripts held in memory and pins down what comes back: trimmed lines, choices,
 * numbers, fatal messages, and a flush before a read. A reader here sits either straight on the
 * raw bytes, with no decoder to name their form, or behind an AnswerText that takes off a
 * byte-order mark first. Reads in a test share one stream, so its calls must follow the order of
 * the lines in its script.
 */
#include "driver/answer_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "common/fatal_error.h"

namespace celbind {
namespace {

// Members are built in the order declared: `reader` keeps references to `in` and `console`, and
// `console` is given `out`, so `reader` must stay last.
struct ReaderFixture {
  std::istringstream in;
  std::ostringstream out;
  Console console{out, 0};
  AnswerReader reader{in, console};
  explicit ReaderFixture(const std::string& text) : in(text) {}
};

TEST(AnswerReader, LinesLoseTheirLineFeedAndOneCarriageReturn) {
  std::string longName(300, 'n');
  // The last line has no line feed, yet it still counts as an answer and loses its carriage
  // return; the end of input is reported by the read after it.
  ReaderFixture f("a\r\n\n" + longName + "\nlast\r");
  std::string answer;
  ASSERT_TRUE(f.reader.readAnswer(answer));
  EXPECT_EQ(answer, "a");
  ASSERT_TRUE(f.reader.readAnswer(answer));
  EXPECT_EQ(answer, "");
  ASSERT_TRUE(f.reader.readAnswer(answer));
  EXPECT_EQ(answer, longName);
  ASSERT_TRUE(f.reader.readAnswer(answer));
  EXPECT_EQ(answer, "last");
  EXPECT_FALSE(f.reader.readAnswer(answer));
}

TEST(AnswerReader, ChoiceTakesFirstCharacterAndPassesOverTheRest) {
  // The first choice passes over the comment, the empty line, " 2" (it begins with a blank) and
  // "3", then takes "2 and more" for its first character.
  ReaderFixture f("; comment\n\n 2\n3\n2 and more\n1\n");
  EXPECT_EQ(f.reader.readChoice("12"), '2');
  EXPECT_EQ(f.reader.readChoice("1"), '1');
  EXPECT_EQ(f.reader.readChoice("12"), '\0');
}

TEST(AnswerReader, ALineWithAZeroByteIsRefusedAsUtf16WithoutItsMark) {
  // The lengths are given because a string built from the bare literal would stop at its first
  // zero byte: the first line is 8 characters of 2 bytes, so 16.
  const std::string lines[] = {
      std::string("o\0u\0t\0.\0k\0p\0x\0\r\0", 16),  // UTF-16 LE without its mark
      std::string("\0" "1", 2),                           // its next line, as a menu answer
      std::string("a\0", 2),
  };
  for (const std::string& line : lines) {
    ReaderFixture f("first\n" + line + "\nlast\n");
    std::string answer;
    ASSERT_TRUE(f.reader.readAnswer(answer));
    try {
      f.reader.readAnswer(answer);
      // Reached only when the read returns. It marks the test as failed without leaving the loop,
      // so the remaining lines are still tried.
      ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
      EXPECT_EQ(std::string(error.what()),
                "\nAnswers in UTF-16 without a byte-order mark (a zero byte in a line): save the answer script "
                "as UTF-8, or as UTF-16 with its byte-order mark\n");
    }
  }
}

// The reader on the answer text that run gives it.
struct DecodedFixture {
  // A chain built in declaration order: `text` reads the buffer of `source`, `in` reads `text`,
  // and `reader` gets both, so it can ask the decoder which form the answers had.
  std::istringstream source;
  AnswerText text{source.rdbuf()};
  std::istream in{&text};
  std::ostringstream out;
  Console console{out, 0};
  AnswerReader reader{in, console, &text};
  explicit DecodedFixture(const std::string& bytes) : source(bytes) {}

  // The fatal line the answers end on after `good` lines, or "".
  std::string faultAfter(int good) {
    std::string answer;
    // These reads stand outside the try block, so an error before the expected line escapes and
    // fails the test instead of being returned as the expected fault.
    for (int i = 0; i < good; ++i) EXPECT_TRUE(reader.readAnswer(answer)) << i;
    try {
      while (reader.readAnswer(answer)) {
      }
    } catch (const FatalError& error) {
      return error.what();
    }
    return "";
  }
};

TEST(AnswerReader, LinesNoAnswerCanBeAreNamedForWhatTheyHold) {
  const std::string utf16Zero("\xFF\xFE" "a\0\n\0b\0\0\0c\0\n\0", 14);
  const std::string joined = "; one\nout.kpx\n\xEF\xBB\xBF; two\nb.kpx\n";
  // The literals are split after \xFE because a hex escape takes in every hex digit that follows,
  // and "a" and "b" are hex digits.
  const std::string joinedUtf16("\xFF\xFE" "a\0\n\0\xFF\xFE" "b\0\n\0", 12);
  struct Case {
    const char* what;
    std::string bytes;
    int good;
    std::string fault;
  } cases[] = {
      {"U+0000 in UTF-16 with its mark", utf16Zero, 1,
       "\nA zero character (U+0000) in line 2 of the UTF-16 answers: no answer holds one\n"},
      {"U+0000 in UTF-8 with its mark", std::string("\xEF\xBB\xBF" "a\n\0\n", 6), 1,
       "\nA zero character (U+0000) in line 2 of the UTF-8 answers: no answer holds one\n"},
      {"a mark where two scripts were joined", joined, 2,
       "\nA byte-order mark (U+FEFF) in line 3 of the answers, not at their start: were two "
       "answer scripts joined? Remove the mark\n"},
      {"two UTF-16 scripts joined", joinedUtf16, 1,
       "\nA byte-order mark (U+FEFF) in line 2 of the answers, not at their start: were two "
       "answer scripts joined? Remove the mark\n"},
      {"a mark at the start only", "\xEF\xBB\xBF" "a\nb\n", 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedFixture f(c.bytes);
    EXPECT_EQ(f.faultAfter(c.good), c.fault);
  }
}

// Zero bytes without end (a device given as the answers): the line is
// refused at its first zero byte, not read on until memory runs out.
class EndlessZeros : public std::streambuf {
 protected:
  int_type underflow() override {
    // Offers the same 4096 zeros again at each refill. The 0 returned below is the character now
    // at the get pointer, as underflow must report.
    setg(zeros_, zeros_, zeros_ + sizeof zeros_);
    ++served_;
    // Far more than a line that stops at its first zero byte needs.
    if (served_ > 4) throw std::runtime_error("read on past the zero byte");
    return 0;
  }

 private:
  char zeros_[4096] = {};
  int served_ = 0;
};

TEST(AnswerReader, ALineEndsAtItsFirstZeroByte) {
  EndlessZeros zeros;
  std::istream in(&zeros);
  std::ostringstream out;
  Console console{out, 0};
  AnswerReader reader(in, console);
  std::string answer;
  EXPECT_THROW(reader.readAnswer(answer), FatalError);
  // The zero byte itself is not stored, and nothing came before it.
  EXPECT_TRUE(answer.empty());
}

TEST(AnswerReader, UtfSixteenAnswersEndingInALoneByteAreWholeAndSaySo) {
  // After the mark come "a" and a line feed as two whole units, then a single byte that cannot
  // form a third.
  DecodedFixture f("\xFF\xFE" + std::string("a\0\n\0\n", 5));
  std::string answer;
  ASSERT_TRUE(f.reader.readAnswer(answer));
  EXPECT_EQ(answer, "a");
  EXPECT_FALSE(f.reader.readAnswer(answer));
  // Asking again at the end is allowed and must not print the note a second time: the output below
  // holds it once.
  EXPECT_FALSE(f.reader.readAnswer(answer));
  EXPECT_EQ(f.out.str(),
            "\nNote: the UTF-16 answers end in a lone byte, half a character: it is left out\n");
}

TEST(AnswerReader, NumbersSkipCommentsAndReportWhatIsNoNumber) {
  ReaderFixture f(";c\n12 remark\n  -3\n+7\n#5\nx\n");
  int32_t value = 0;
  std::string answer;
  using Status = AnswerReader::NumberStatus;
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::Number);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::Number);
  EXPECT_EQ(value, -3);
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::Number);
  EXPECT_EQ(value, 7);
  // Unlike a comment, a line that is no number is not passed over: the call returns with the line
  // in `answer`, and the caller decides whether to ask again.
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::NotANumber);
  EXPECT_EQ(answer, "#5");
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::NotANumber);
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::EndOfInput);
}

// Large numbers wrap instead of failing, even past 64 bits: 10^20 is 1585 * 2^20 modulo 2^32, so
// twenty nines leave 1661992959. A digit must follow the sign directly, which is why "+ 1" is no
// number.
TEST(AnswerReader, LeadingIntegerKeepsLowThirtyTwoBits) {
  struct Case {
    const char* text;
    bool isNumber;
    int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"4294967297", true, 1},     // 2^32 + 1
      {"-4294967295", true, 1},    // -(2^32 - 1)
      {"99999999999999999999", true, 1661992959},  // mod 2^32
      {"\t 65541x", true, 65541},
      {"", false, 0},
      {"-", false, 0},
      {"+ 1", false, 0},
      {"abc", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(parseLeadingInteger(c.text, value), c.isNumber) << c.text;
    // The value is compared only for texts that hold a number; what a failed parse leaves in it is
    // not pinned down here.
    if (c.isNumber) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Records when the console's stream is flushed.
struct SyncCountingBuffer : std::stringbuf {
  int syncs = 0;
  // Flushing the stream ends up here through pubsync; returning 0 reports success, so the stream
  // stays usable.
  int sync() override {
    ++syncs;
    return 0;
  }
};

TEST(AnswerReader, OutputIsFlushedBeforeEveryRead) {
  std::istringstream in("a\nb\n");
  SyncCountingBuffer buffer;
  std::ostream out(&buffer);
  Console console{out, 0};
  AnswerReader reader(in, console);
  std::string answer;
  reader.readAnswer(answer);
  EXPECT_EQ(buffer.syncs, 1);
  // The next line is "b", accepted at once, so this call makes one read and adds one flush.
  reader.readChoice("b");
  EXPECT_EQ(buffer.syncs, 2);
}

}  // namespace
}  // namespace celbind
