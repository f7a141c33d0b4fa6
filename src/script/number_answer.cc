#include "script/number_answer.h"

#include <cctype>

#include "common/coding.h"
#include "common/format.h"

namespace celbind {

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

struct PlainNumber {
  bool plain = false;  // a sign at most, then digits, up to `end`
  bool fits = false;   // within a signed 16-bit field
  int64_t value = 0;
  size_t end = 0;      // just past the digits
};

// The decimal integer at `at` in `text`, its value kept within reach of the
// 16-bit range so that it never overflows.
PlainNumber readNumberAt(const std::string& text, size_t at) {
  PlainNumber number;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  const size_t digits = at;
  int64_t magnitude = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    if (magnitude < 100000) magnitude = magnitude * 10 + (text[at] - '0');
  }
  number.plain = at > digits;
  number.value = negative ? -magnitude : magnitude;
  number.fits = number.value >= -32768 && number.value <= 32767;
  number.end = at;
  return number;
}

}  // namespace

std::string numberAnswerProblem(const std::string& answer, int32_t value, const char* field) {
  size_t at = 0;
  while (at < answer.size() && isBlank(answer[at])) ++at;
  const PlainNumber number = readNumberAt(answer, at);
  const int stored = low16(value);
  // A remark may follow the number after a blank ("12 frames").
  if (!number.plain || (number.end < answer.size() && !isBlank(answer[number.end]))) {
    return format("\"%s\" is not a plain decimal integer: the %s is stored as %d", answer.c_str(),
                  field, stored);
  }
  if (!number.fits) {
    return format("\"%s\" does not fit the %s's 16 bits: it is stored as %d", answer.c_str(),
                  field, stored);
  }
  return "";
}

bool readPlainInt16(const std::string& word, int16_t& value) {
  const PlainNumber number = readNumberAt(word, 0);
  if (!number.plain || !number.fits || number.end != word.size()) return false;
  value = static_cast<int16_t>(number.value);
  return true;
}

}  // namespace celbind
