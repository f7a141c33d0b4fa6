#include "common/progress_line.h"

#include "common/format.h"

namespace celbind {

ProgressLine::ProgressLine(std::ostream* terminal, std::chrono::milliseconds delay, std::chrono::milliseconds interval)
    : terminal_(terminal), start_(std::chrono::steady_clock::now()), last_(start_), delay_(delay),
      interval_(interval) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(const std::string& text) {
  if (terminal_ == nullptr) return;
  const auto now = std::chrono::steady_clock::now();
  // A new stage shows at once; the same stage's counts no more often than
  // every interval.
  const std::string stage = text.substr(0, text.find(':'));
  if (now - start_ < delay_ || (width_ != 0 && stage == stage_ && now - last_ < interval_)) return;
  last_ = now;
  stage_ = stage;
  // Written over from the line's start; what the last text had beyond
  // this one's end made blank.
  *terminal_ << '\r' << text;
  if (text.size() < width_) *terminal_ << std::string(width_ - text.size(), ' ') << '\r' << text;
  width_ = text.size();
  terminal_->flush();
}

void ProgressLine::clear() {
  if (terminal_ == nullptr || width_ == 0) return;
  *terminal_ << '\r' << std::string(width_, ' ') << '\r';
  terminal_->flush();
  width_ = 0;
}

std::string progressText(const char* what, size_t done, size_t total) {
  return format("%s: %zu of %zu", what, done, total);
}

}  // namespace celbind
