#ifndef CELBIND_COMMON_CONSOLE_H_
#define CELBIND_COMMON_CONSOLE_H_

#include <cerrno>
#include <ostream>
#include <string>

namespace celbind {

// Standard output with the run's quiet level: 0 normal, 1 quiet (-q),
// 2 summary mode (-s). Every line of the tool goes through one of the three
// kinds below, so the level decides in one place what is shown.
//
// A failed write of standard output does not stop the run (the archive is
// still finished); the first failure is remembered, with its reason, for
// the run to report at its end.
struct Console {
  std::ostream& out;
  int quietLevel = 0;
  bool outputFailed = false;
  int outputError = 0;  // errno of the first failure

  // Prompts, menus and informational chatter: level 0 only.
  void prompt(const std::string& text) {
    if (quietLevel == 0) write(text);
  }
  // The same for fixed text, which becomes a string only when it is shown.
  void prompt(const char* text) {
    if (quietLevel == 0) write(text);
  }
  // Errors, the banner and the few lines every level shows.
  void always(const std::string& text) { write(text); }
  // The summary: levels 0 and 2.
  void summary(const std::string& text) {
    if (quietLevel != 1) write(text);
  }
  // A prompt must be on screen before its answer is read.
  void flush() {
    errno = 0;
    out.flush();
    noteFailure();
  }

  void write(const std::string& text) {
    errno = 0;
    out << text;
    noteFailure();
  }
  void noteFailure() {
    if (out || outputFailed) return;
    outputFailed = true;
    outputError = errno != 0 ? errno : EIO;
  }
};

}  // namespace celbind

#endif  // CELBIND_COMMON_CONSOLE_H_
