/*
 * Walks the lines in `held` through a small state machine that mirrors the sprite dialogue, and
 * gathers graphic names without consuming input. Four numbers lead to a name and a name leads back
 * to numbers, while "#" goes through two menu answers and then expects the name again.
 */
#include "driver/answers_ahead.h"

#include <cstdint>

#include "driver/answer_reader.h"

namespace celbind {

namespace {

constexpr int kNumbersPerSprite = 4;

// Where the dialogue stands before the next line.
enum class Expecting { Number, Name, MenuEntry, MenuChoice };

// `accepted` must hold two characters; just the first two are compared.
bool beginsWithOneOf(std::string_view line, const char* accepted) {
  return !line.empty() && (line[0] == accepted[0] || line[0] == accepted[1]);
}

}  // namespace

std::vector<std::string> graphicNamesAhead(std::string_view held, size_t limit,
                                           bool (*wanted)(std::string_view name)) {
  std::vector<std::string> names;
  Expecting expecting = Expecting::Number;
  int numbersLeft = kNumbersPerSprite;
  size_t at = 0;
  size_t named = 0;
  while (named < limit) {
    const size_t end = held.find('\n', at);
    if (end == std::string_view::npos) break;  // a line still arriving
    std::string_view line = held.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // This break leaves the loop; those inside the switch merely go on to the next line.
    if (line.find('\0') != std::string_view::npos) break;  // the run stops there
    switch (expecting) {
      case Expecting::Number: {
        if (!line.empty() && line[0] == ';') break;
        int32_t value = 0;
        // An answer that is no number is asked for again.
        if (parseLeadingInteger(line, value) && --numbersLeft == 0) {
          expecting = Expecting::Name;
        }
        break;
      }
      case Expecting::Name:
        if (line.empty()) return names;
        if (line[0] == '#') {
          expecting = Expecting::MenuEntry;
        } else if (line[0] != ';') {
          if (wanted == nullptr || wanted(line)) names.emplace_back(line);
          // Names that are not wanted count too: with limit 2 and .png wanted, b.png, c.pcx, d.png
          // gives b.png alone.
          ++named;
          expecting = Expecting::Number;
          numbersLeft = kNumbersPerSprite;
        }
        break;
      case Expecting::MenuEntry:
        // Either entry's own menu takes 1 or 2 as well.
        if (beginsWithOneOf(line, "12")) expecting = Expecting::MenuChoice;
        break;
      case Expecting::MenuChoice:
        if (beginsWithOneOf(line, "12")) expecting = Expecting::Name;
        break;
    }
  }
  return names;
}

}  // namespace celbind
