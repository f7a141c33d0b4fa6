#include "common/command_line.h"

namespace celbind {

namespace {

const OptionSyntax* findOption(const CommandSyntax& syntax, const std::string& arg) {
  for (const OptionSyntax& option : syntax.options) {
    if (option.name == arg) return &option;
  }
  return nullptr;
}

// An argument that would be an option, were it one: "-x", "--name", but
// not "-" nor a negative number.
bool looksLikeOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9');
}

}  // namespace

std::string ParsedCommand::value(const std::string& option, const std::string& fallback) const {
  auto found = options.find(option);
  return found == options.end() ? fallback : found->second;
}

bool parseCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args, ParsedCommand& parsed) {
  parsed = ParsedCommand{};
  bool optionsEnded = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    const OptionSyntax* option = optionsEnded ? nullptr : findOption(syntax, arg);
    if (option == nullptr) {
      // Reached only when no option matched, so a misspelt "--forse" is refused here while "-" and
      // "-5" fall through to the names.
      if (!optionsEnded && looksLikeOption(arg)) return false;
      parsed.operands.push_back(arg);
    } else if (option->takesValue) {
      // The value is taken unseen, so "--scale --" makes "--" the value and the options go on.
      if (++i == args.size()) return false;
      parsed.options[arg] = args[i];
    } else {
      parsed.options[arg] = "";
    }
  }
  // kAnyNumberMore is half of size_t's range, so adding a small least number to it cannot wrap.
  return parsed.operands.size() >= syntax.operands && parsed.operands.size() <= syntax.operands + syntax.moreOperands;
}

std::optional<std::string> ParsedCommand::given(const std::string& option) const {
  const auto found = options.find(option);
  if (found == options.end()) return std::nullopt;
  return found->second;
}

std::string shownValue(const std::string& value) { return value.empty() ? "\"\"" : value; }

size_t endOfOptions(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") return i;
  }
  return args.size();
}

bool parseWholeNumber(const std::string& text, int64_t limit, int64_t& value) {
  // Nine digits at most, leading zeros included, which keeps the sum far from overflow.
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= limit;
}

bool parseSignedNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  int64_t magnitude = 0;
  // For -32768 .. 32767, "-32768" is read as 32768 against a limit of 32768, then negated.
  if (!parseWholeNumber(negative ? text.substr(1) : text, negative ? -lowest : highest, magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  return value >= lowest && value <= highest;
}

}  // namespace celbind
