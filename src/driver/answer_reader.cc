#include "driver/answer_reader.h"

#include <cctype>
#include <cstring>

#include "common/fatal_error.h"
#include "common/format.h"

namespace celbind {

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

bool AnswerReader::readLine(std::string& answer, bool& zeroByte) {
  answer.clear();
  zeroByte = false;
  const std::istream::sentry ready(in_, true);
  if (!ready) return false;
  std::streambuf* source = in_.rdbuf();
  bool ended = false;
  try {
    for (;;) {
      const std::streambuf::int_type next = source->sbumpc();
      if (std::streambuf::traits_type::eq_int_type(next, std::streambuf::traits_type::eof())) {
        ended = true;
        break;
      }
      const char c = std::streambuf::traits_type::to_char_type(next);
      if (c == '\n') break;
      if (c == '\0') {
        zeroByte = true;
        break;
      }
      answer += c;
    }
  } catch (...) {
    // What a failing source throws is a read error of the answers, as
    // std::getline would take it.
    in_.setstate(std::ios::badbit);
    return false;
  }
  if (ended) in_.setstate(answer.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
  return !ended || !answer.empty();
}

void AnswerReader::noteLoneLastByte() {
  if (text_ == nullptr || !text_->droppedLoneLastByte() || notedLoneLastByte_) return;
  notedLoneLastByte_ = true;
  console_.always("\nNote: the UTF-16 answers end in a lone byte, half a character: it is left out\n");
}

bool AnswerReader::readAnswer(std::string& answer) {
  console_.flush();
  bool zeroByte = false;
  if (!readLine(answer, zeroByte)) {
    // A failed read is no end of the answers: the run must not pass for done.
    if (in_.bad()) throw FatalError("\nRead error: standard input\n");
    noteLoneLastByte();
    return false;
  }
  ++linesRead_;
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  // No text line holds a zero byte; UTF-16 text without its mark has one in
  // every ASCII character. Taken as bytes, its names would be cut at the
  // first of them: the run stops before the line is used, and reads no
  // further (an endless source of zeros must not fill the memory).
  if (zeroByte) {
    tell(answer, AnswerUse::Unreadable);
    // With a mark, the form is known: the zero is in the text itself.
    const char* form = text_ != nullptr ? text_->markedForm() : nullptr;
    if (form != nullptr) {
      throw FatalError(format("\nA zero character (U+0000) in line %lld of the %s answers: no "
                              "answer holds one\n",
                              static_cast<long long>(linesRead_), form));
    }
    throw FatalError("\nAnswers in UTF-16 without a byte-order mark (a zero byte in a line): save the answer "
                     "script as UTF-8, or as UTF-16 with its byte-order mark\n");
  }
  // A mark is dropped at the start of the answers only: one further on is
  // where a second script was joined to the first, and would become part
  // of a file name that no file has.
  if (answer.find(kByteOrderMark) != std::string::npos) {
    tell(answer, AnswerUse::Unreadable);
    throw FatalError(format("\nA byte-order mark (U+FEFF) in line %lld of the answers, not at their "
                            "start: were two answer scripts joined? Remove the mark\n",
                            static_cast<long long>(linesRead_)));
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
