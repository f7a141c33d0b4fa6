#include "driver/answer_text.h"

#include <algorithm>
#include <cwchar>
#include <locale>

namespace celbind {

namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16LittleMark = "\xFF\xFE";
const std::string kUtf16BigMark = "\xFE\xFF";
// What a unit that is no character becomes: U+FFFD, the replacement character.
const char kReplacement[] = "\xEF\xBF\xBD";
constexpr size_t kChunk = 4096;

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.size() <= prefix.size() ? prefix.compare(0, text.size(), text) == 0
                                      : text.compare(0, prefix.size(), prefix) == 0;
}

using Utf16Converter = std::codecvt<char16_t, char, std::mbstate_t>;

bool isFirstHalfOfPair(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// Converts whole characters of `units` to UTF-8 at the end of `out` and
// removes them; a unit that is no character becomes U+FFFD. A first half of
// a pair at the end is kept for the next chunk, unless `last`.
void convertUnits(std::u16string& units, bool last, std::string& out) {
  const Utf16Converter& converter = std::use_facet<Utf16Converter>(std::locale::classic());
  const char16_t* from = units.data();
  const char16_t* const end = from + units.size();
  char buffer[kChunk];
  while (from < end) {
    std::mbstate_t state{};
    const char16_t* next = from;
    char* written = buffer;
    converter.out(state, from, end, next, buffer, buffer + sizeof buffer, written);
    out.append(buffer, static_cast<size_t>(written - buffer));
    if (next != from) {
      from = next;
      continue;
    }
    // Stuck at a unit: the first half of a pair whose second half is still
    // to come, or no character.
    if (!last && end - from == 1 && isFirstHalfOfPair(*from)) break;
    out += kReplacement;
    ++from;
  }
  units.erase(0, static_cast<size_t>(from - units.data()));
}

}  // namespace

AnswerText::int_type AnswerText::underflow() {
  while (gptr() == egptr()) {
    if (!fill()) return traits_type::eof();
  }
  return traits_type::to_int_type(*gptr());
}

void AnswerText::recogniseForm() {
  // One byte at a time, and only while the bytes may still begin a mark.
  for (;;) {
    if (held_ == kUtf8Mark) {
      form_ = Form::Bytes;
      utf8Mark_ = true;
      held_.clear();
      return;
    }
    if (held_ == kUtf16LittleMark || held_ == kUtf16BigMark) {
      form_ = held_ == kUtf16LittleMark ? Form::Utf16Little : Form::Utf16Big;
      held_.clear();
      return;
    }
    if (!startsWith(held_, kUtf8Mark) && !startsWith(held_, kUtf16LittleMark) && !startsWith(held_, kUtf16BigMark)) {
      form_ = Form::Bytes;
      return;
    }
    const int_type next = source_->sbumpc();
    if (traits_type::eq_int_type(next, traits_type::eof())) {
      form_ = Form::Bytes;
      return;
    }
    held_ += traits_type::to_char_type(next);
  }
}

bool AnswerText::fill() {
  decoded_.clear();
  if (form_ == Form::Unknown) recogniseForm();
  const bool filled = form_ == Form::Bytes ? fillBytes() : fillUtf16();
  unifyLineEnds();
  char* start = &decoded_[0];
  setg(start, start, start + decoded_.size());
  return filled;
}

void AnswerText::unifyLineEnds() {
  size_t kept = 0;
  for (const char c : decoded_) {
    const bool pairedLineFeed = afterCarriageReturn_ && c == '\n';
    afterCarriageReturn_ = c == '\r';
    if (pairedLineFeed) continue;
    decoded_[kept++] = c == '\r' ? '\n' : c;
  }
  decoded_.resize(kept);
}

size_t AnswerText::takeAvailable(char* into, size_t room) {
  const int_type first = source_->sbumpc();
  if (traits_type::eq_int_type(first, traits_type::eof())) return 0;
  into[0] = traits_type::to_char_type(first);
  const std::streamsize held = source_->in_avail();
  if (held <= 0 || room < 2) return 1;
  const std::streamsize wanted = std::min<std::streamsize>(held, static_cast<std::streamsize>(room - 1));
  const std::streamsize got = source_->sgetn(into + 1, wanted);
  return 1 + static_cast<size_t>(got > 0 ? got : 0);
}

bool AnswerText::fillBytes() {
  if (!held_.empty()) {
    decoded_.swap(held_);
    return true;
  }
  decoded_.resize(kChunk);
  decoded_.resize(takeAvailable(&decoded_[0], kChunk));
  return !decoded_.empty();
}

bool AnswerText::fillUtf16() {
  char bytes[kChunk];
  const size_t got = takeAvailable(bytes, sizeof bytes);
  const bool last = got == 0;
  pendingBytes_.append(bytes, got);
  const bool little = form_ == Form::Utf16Little;
  size_t at = 0;
  for (; at + 1 < pendingBytes_.size(); at += 2) {
    const unsigned char low = static_cast<unsigned char>(pendingBytes_[at + (little ? 0 : 1)]);
    const unsigned char high = static_cast<unsigned char>(pendingBytes_[at + (little ? 1 : 0)]);
    units_ += static_cast<char16_t>(high << 8 | low);
  }
  pendingBytes_.erase(0, at);
  convertUnits(units_, last, decoded_);
  if (last && !pendingBytes_.empty()) {
    // Half a unit at the end: no character, and most often a byte appended
    // by a tool that knows nothing of UTF-16. The answers before it are whole.
    droppedLoneLastByte_ = true;
    pendingBytes_.clear();
  }
  return !decoded_.empty() || !last;
}

}  // namespace celbind
