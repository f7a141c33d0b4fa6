#ifndef CELBIND_COMMON_COMMAND_LINE_H_
#define CELBIND_COMMON_COMMAND_LINE_H_

// The one parser of the tools' command lines: every command states
// its options and how many names it takes, and gets them back checked.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace celbind {

// The exit status of a command: done (verify: sound; diff: the same), the
// archive found unsound, the archives found different, or trouble (bad
// usage, a file that could not be read or written).
inline constexpr int kDone = 0;
inline constexpr int kUnsound = 1;
inline constexpr int kDifferent = 1;
inline constexpr int kTrouble = 2;

struct OptionSyntax {
  std::string name;         // "--force"
  bool takesValue = false;  // "--scale N": the next argument is its value
};

// A command that takes any number of names beyond its least (unify's frames).
constexpr size_t kAnyNumberMore = static_cast<size_t>(-1) / 2;

struct CommandSyntax {
  std::string name;  // "sheet"
  std::vector<OptionSyntax> options;
  size_t operands = 0;  // how many names follow, options aside
  size_t moreOperands = 0;  // how many more may follow: kAnyNumberMore for no limit
};

struct ParsedCommand {
  std::map<std::string, std::string> options;  // given options, with their values ("" for a flag)
  std::vector<std::string> operands;

  bool has(const std::string& option) const { return options.count(option) != 0; }
  // The option's value, or `fallback` when it was not given.
  std::string value(const std::string& option, const std::string& fallback = "") const;
  // The option's value as given (empty too), or none when it was not given.
  std::optional<std::string> given(const std::string& option) const;
};

// An option's value as a line shows it: an empty one as "", so that the
// line still says what was given.
std::string shownValue(const std::string& value);

// `args` begins with the command's name. False when an argument beginning
// with '-' is no option of the command, an option's value is missing, or the
// number of names is not the command's (from `operands` to `operands` +
// `moreOperands`). A lone "-" is a name, and so is a negative number ("-1",
// "-32768": a group or image number). "--" ends the options: every argument
// after it is a name, whatever it begins with.
bool parseCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args, ParsedCommand& parsed);

// Where the options of `args` may end: the index of its first "--", or its
// size. Arguments from there on are never asked-for options ("--help").
size_t endOfOptions(const std::vector<std::string>& args);

// A number given on the line (an option's value, a sprite number): decimal
// digits only, no sign, at most `limit` (below 10^9). False otherwise.
bool parseWholeNumber(const std::string& text, int64_t limit, int64_t& value);

// A number that may be negative: decimal digits with an optional leading
// '-', from `lowest` to `highest` (both within 10^9). False otherwise.
bool parseSignedNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value);

}  // namespace celbind

#endif  // CELBIND_COMMON_COMMAND_LINE_H_
