#include "driver/answer_reader.h"

#include <cctype>
#include <cstring>

#include "common/fatal_error.h"

namespace celbind {

bool AnswerReader::readAnswer(std::string& answer) {
  console_.flush();
  if (!std::getline(in_, answer)) {
    // A failed read is no end of the answers: the run must not pass for done.
    if (in_.bad()) throw FatalError("\nRead error: standard input\n");
    return false;
  }
  ++linesRead_;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  // No text line holds a zero byte; UTF-16 text without its mark has one in
  // every ASCII character. Taken as bytes, its names would be cut at the
  // first of them: the run stops before the line is used.
  if (answer.find('\0') != std::string::npos) {
    throw FatalError("\nAnswers in UTF-16 without a byte-order mark (a zero byte in a line): save the answer "
                     "script as UTF-8, or as UTF-16 with its byte-order mark\n");
  }
  return true;
}

char AnswerReader::readChoice(const char* accepted) {
  std::string answer;
  while (readAnswer(answer)) {
    // strchr would find the terminator for a NUL byte: test it apart.
    if (!answer.empty() && answer[0] != '\0' && std::strchr(accepted, answer[0]) != nullptr) {
      tell(answer, AnswerUse::MenuChoice);
      return answer[0];
    }
    tell(answer, AnswerUse::MenuPassedOver);
  }
  return '\0';
}

AnswerReader::NumberStatus AnswerReader::readNumber(int32_t& value, std::string& answer) {
  for (;;) {
    if (!readAnswer(answer)) return NumberStatus::EndOfInput;
    if (answer.empty() || answer[0] != ';') break;
    tell(answer, AnswerUse::Comment);
  }
  return parseLeadingInteger(answer, value) ? NumberStatus::Number : NumberStatus::NotANumber;
}

bool parseLeadingInteger(std::string_view text, int32_t& value) {
  size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return false;
  // Unsigned arithmetic wraps modulo 2^32, which keeps exactly the low 32 bits.
  uint32_t magnitude = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    magnitude = magnitude * 10u + static_cast<uint32_t>(text[at] - '0');
    ++at;
  }
  uint32_t bits = negative ? 0u - magnitude : magnitude;
  value = static_cast<int32_t>(bits);
  return true;
}

}  // namespace celbind
