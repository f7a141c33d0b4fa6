#include "driver/answer_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "common/fatal_error.h"

namespace celbind {
namespace {

struct ReaderFixture {
  std::istringstream in;
  std::ostringstream out;
  Console console{out, 0};
  AnswerReader reader{in, console};
  explicit ReaderFixture(const std::string& text) : in(text) {}
};

TEST(AnswerReader, LinesLoseTheirLineFeedAndOneCarriageReturn) {
  std::string longName(300, 'n');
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
  ReaderFixture f("; comment\n\n 2\n3\n2 and more\n1\n");
  EXPECT_EQ(f.reader.readChoice("12"), '2');
  EXPECT_EQ(f.reader.readChoice("1"), '1');
  EXPECT_EQ(f.reader.readChoice("12"), '\0');
}

TEST(AnswerReader, ALineWithAZeroByteIsRefusedAsUtf16WithoutItsMark) {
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
      ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
      EXPECT_EQ(std::string(error.what()),
                "\nAnswers in UTF-16 without a byte-order mark (a zero byte in a line): save the answer script "
                "as UTF-8, or as UTF-16 with its byte-order mark\n");
    }
  }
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
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::NotANumber);
  EXPECT_EQ(answer, "#5");
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::NotANumber);
  EXPECT_EQ(f.reader.readNumber(value, answer), Status::EndOfInput);
}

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
    if (c.isNumber) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// Records when the console's stream is flushed.
struct SyncCountingBuffer : std::stringbuf {
  int syncs = 0;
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
  reader.readChoice("b");
  EXPECT_EQ(buffer.syncs, 2);
}

}  // namespace
}  // namespace celbind
