#ifndef CELBIND_COMMON_CONSOLE_H_
#define CELBIND_COMMON_CONSOLE_H_

#include <ostream>
#include <string>

namespace celbind {

// Standard output with the run's quiet level: 0 normal, 1 quiet (-q),
// 2 summary mode (-s). Every line of the tool goes through one of the three
// kinds below, so the level decides in one place what is shown.
struct Console {
  std::ostream& out;
  int quietLevel = 0;

  // Prompts, menus and informational chatter: level 0 only.
  void prompt(const std::string& text) {
    if (quietLevel == 0) out << text;
  }
  // Errors, the banner and the few lines every level shows.
  void always(const std::string& text) { out << text; }
  // The summary: levels 0 and 2.
  void summary(const std::string& text) {
    if (quietLevel != 1) out << text;
  }
  // A prompt must be on screen before its answer is read.
  void flush() { out.flush(); }
};

}  // namespace celbind

#endif  // CELBIND_COMMON_CONSOLE_H_
