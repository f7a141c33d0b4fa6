#include "common/command_line.h"

namespace celbind {

namespace {

const OptionSyntax* findOption(const CommandSyntax& syntax, const std::string& arg) {
  for (const OptionSyntax& option : syntax.options) {
    if (option.name == arg) return &option;
  }
  return nullptr;
}

}  // namespace

std::string ParsedCommand::value(const std::string& option, const std::string& fallback) const {
  auto found = options.find(option);
  return found == options.end() ? fallback : found->second;
}

bool parseCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args, ParsedCommand& parsed) {
  parsed = ParsedCommand{};
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const OptionSyntax* option = findOption(syntax, arg);
    if (option == nullptr) {
      if (arg.size() > 1 && arg[0] == '-') return false;
      parsed.operands.push_back(arg);
    } else if (option->takesValue) {
      if (++i == args.size()) return false;
      parsed.options[arg] = args[i];
    } else {
      parsed.options[arg] = "";
    }
  }
  return parsed.operands.size() >= syntax.operands && parsed.operands.size() <= syntax.operands + syntax.moreOperands;
}

bool parseWholeNumber(const std::string& text, int64_t limit, int64_t& value) {
  if (text.empty() || text.size() > 9) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= limit;
}

}  // namespace celbind
