#ifndef CELBIND_COMMON_PROGRESS_LINE_H_
#define CELBIND_COMMON_PROGRESS_LINE_H_

// How far long work has got, on one line of a terminal written over in
// place. Nothing shows until the work has gone on for a while, so quick
// work says nothing; and it is only ever shown on a terminal, so output
// kept in files never holds it.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace celbind {

inline constexpr std::chrono::milliseconds kProgressDelay{1000};
inline constexpr std::chrono::milliseconds kProgressInterval{100};

class ProgressLine {
 public:
  // Shown on `terminal` (none: never) once `delay` has passed since the
  // line was made, written over at most every `interval`.
  explicit ProgressLine(std::ostream* terminal, std::chrono::milliseconds delay = kProgressDelay,
                        std::chrono::milliseconds interval = kProgressInterval);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The line now says `text` ("STAGE: ..." for a stage of the work).
  void show(const std::string& text);
  // The line blanked, for what the work prints next; the work may go on.
  void clear();

 private:
  std::ostream* terminal_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
  std::chrono::milliseconds delay_;
  std::chrono::milliseconds interval_;
  size_t width_ = 0;  // of the text on the line, 0 when blank
  std::string stage_;  // what the text on the line is about: its words before ':'
};

// "WHAT: DONE of TOTAL", as a progress line says it.
std::string progressText(const char* what, size_t done, size_t total);

}  // namespace celbind

#endif  // CELBIND_COMMON_PROGRESS_LINE_H_
