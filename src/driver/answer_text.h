#ifndef CELBIND_DRIVER_ANSWER_TEXT_H_
#define CELBIND_DRIVER_ANSWER_TEXT_H_

#include <streambuf>
#include <string>
#include <string_view>

namespace celbind {

// The answers as UTF-8 text, in whichever form an editor saved the script.
// Only the very start of the input is looked at: a UTF-8 byte-order mark
// (EF BB BF) is dropped; a UTF-16 one (FF FE little-endian, FE FF
// big-endian) is dropped and the rest is read as UTF-16 and handed on as
// UTF-8, so a file name reaches the same file in either form; anything else
// is handed on byte for byte, typed answers included. Every line end
// becomes a line feed: CR LF, LF, and a lone CR (as older editors end lines),
// since a carriage return is never part of an answer. Nothing is read before
// the first answer is asked for, and never more than the source already
// holds beyond one byte, so a prompt is on screen before a typed answer is
// awaited. A read error of the source reaches the reading stream as one.
class AnswerText : public std::streambuf {
 public:
  explicit AnswerText(std::streambuf* source) : source_(source) {}

  // The decoded text already at hand and not yet read: what can be looked
  // at ahead of the answers without waiting for more input.
  std::string_view held() const {
    return gptr() == nullptr ? std::string_view() : std::string_view(gptr(), static_cast<size_t>(egptr() - gptr()));
  }

  // Whether the answers were saved as UTF-16 (with their byte-order mark).
  bool fromUtf16() const { return form_ == Form::Utf16Little || form_ == Form::Utf16Big; }
  // The form a byte-order mark at the start named: "UTF-8", "UTF-16", or
  // null without one.
  const char* markedForm() const { return fromUtf16() ? "UTF-16" : utf8Mark_ ? "UTF-8" : nullptr; }
  // Whether UTF-16 answers ended in one byte, half a unit, which was left
  // out: a line feed appended by a tool that writes bytes, most often.
  bool droppedLoneLastByte() const { return droppedLoneLastByte_; }

 protected:
  int_type underflow() override;

 private:
  enum class Form { Unknown, Bytes, Utf16Little, Utf16Big };

  void recogniseForm();
  // Puts the next decoded bytes in `decoded_`; false at the end of input.
  bool fill();
  bool fillBytes();
  bool fillUtf16();
  // Moves what the source holds (at least one byte, unless at its end)
  // into `into`; returns the count.
  size_t takeAvailable(char* into, size_t room);
  // Turns the line ends of the freshly decoded text into line feeds.
  void unifyLineEnds();

  std::streambuf* source_;
  Form form_ = Form::Unknown;
  std::string held_;         // bytes read to recognise the form, not handed on yet
  std::string pendingBytes_;  // UTF-16: an odd byte awaiting its pair
  std::u16string units_;      // UTF-16: units awaiting conversion (a split pair)
  std::string decoded_;       // the get area
  bool afterCarriageReturn_ = false;  // a line feed next belongs to the CR before it
  bool droppedLoneLastByte_ = false;
  bool utf8Mark_ = false;
};

}  // namespace celbind

#endif  // CELBIND_DRIVER_ANSWER_TEXT_H_
