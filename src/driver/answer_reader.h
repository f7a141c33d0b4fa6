#ifndef CELBIND_DRIVER_ANSWER_READER_H_
#define CELBIND_DRIVER_ANSWER_READER_H_

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "common/console.h"
#include "driver/answer_text.h"
#include "driver/run_observer.h"

namespace celbind {

// Reads the answers on standard input, one line per answer, whatever its
// length. Standard output is flushed before every read so that the prompt is
// on screen before its answer is awaited.
class AnswerReader {
 public:
  // `text` (may be null) is what decodes `in`: it tells which form a
  // byte-order mark gave the answers and whether their last byte was left out.
  AnswerReader(std::istream& in, Console& console, const AnswerText* text = nullptr)
      : in_(in), console_(console), text_(text) {}

  // The next line without its line feed (and a carriage return before it).
  // False only at the end of input, where a UTF-16 last byte left out is
  // noted. A read error raises FatalError "\nRead error: standard input\n".
  // A line is read no further than a zero byte: no answer holds one, and
  // the run stops there (the answers look like UTF-16 without its
  // byte-order mark, or hold U+0000), as it does at a byte-order mark
  // inside the answers (two scripts joined): the observer is told the line
  // is Unreadable first.
  bool readAnswer(std::string& answer);

  // Reads until an answer begins with one of `accepted` and returns that
  // character; every other answer is passed over silently. Returns '\0' at
  // the end of input.
  char readChoice(const char* accepted);

  enum class NumberStatus { Number, NotANumber, EndOfInput };
  // Reads until an answer does not begin with ';' and takes the decimal
  // integer at its start (blanks skipped, optional sign, digits; the rest is
  // ignored). Beyond 32 bits the low 32 bits are kept. `answer` holds the
  // line read, for a message when it is no number.
  NumberStatus readNumber(int32_t& value, std::string& answer);

  // The answers after the last one read that have arrived but are not read
  // yet, as `held` (may be null) gives them; nothing when there is none.
  void lookAheadIn(const AnswerText* held) { held_ = held; }
  std::string_view heldAnswers() const { return held_ != nullptr ? held_->held() : std::string_view(); }

  // Tells `observer` (may be null) of every answer from here on.
  void observeWith(RunObserver* observer) { observer_ = observer; }
  // Tells the observer what the last answer read became.
  void tell(const std::string& answer, AnswerUse use, int32_t value = 0) {
    if (observer_ != nullptr) observer_->answered(linesRead_, answer, use, value);
  }

 private:
  // Reads up to a line feed or a zero byte; false at the end of input.
  bool readLine(std::string& answer, bool& zeroByte);
  void noteLoneLastByte();

  std::istream& in_;
  Console& console_;
  const AnswerText* text_;
  bool notedLoneLastByte_ = false;
  int64_t linesRead_ = 0;  // the line of the last answer read, from 1
  RunObserver* observer_ = nullptr;
  const AnswerText* held_ = nullptr;
};

// The integer at the start of `text`, or false when it does not begin with one.
bool parseLeadingInteger(std::string_view text, int32_t& value);

}  // namespace celbind

#endif  // CELBIND_DRIVER_ANSWER_READER_H_
