#ifndef CELBIND_SETTINGS_SETTINGS_LINES_H_
#define CELBIND_SETTINGS_SETTINGS_LINES_H_

// The plain files an artist keeps beside the frames (the groups file, the
// timing file, the axes file) share the rules of their lines: blank lines
// and lines beginning with ';' or '#' are passed over, blanks and tabs at
// either end of a line do not count, lines may end in CR LF, and a UTF-8
// byte-order mark at the start is dropped. The page's own reader
// (viewer/settings_lines.js) keeps the same rules.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace celbind {

// No settings file is longer: a line for each of 32768 groups fits many
// times over, as a palette file's limit does. A longer file is refused unread.
inline constexpr int64_t kMaxSettingsFileBytes = int64_t{1} << 20;

// Reads a settings file whole into `text`: a regular file (a named pipe
// would wait for ever, a device never end) of at most
// kMaxSettingsFileBytes. Returns "" or the refusal naming the file.
std::string readSettingsFile(const std::string& fileName, std::string& text);

// Feeds each line of `text` that is neither blank nor a comment, trimmed,
// with its number, to `take`, which returns what is wrong with it ("" when
// nothing). The first fault ends the read: returns "" or the refusal
// "FILE:LINE: FAULT: LINE AS WRITTEN".
using SettingLineReader = std::function<std::string(const std::string& text, int64_t line)>;
std::string readSettingLines(const std::string& fileName, const std::string& text, const SettingLineReader& take);

// `text` without blanks and tabs at either end.
std::string trimmedSetting(const std::string& text);

// The comma-separated fields of a line, each trimmed ("a,,b," has four).
std::vector<std::string> settingFields(const std::string& text);

// Whether `text` is exactly a decimal number (an optional '+' or '-', then
// ASCII digits) from `lowest` to `highest`, and its value.
bool readSettingNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value);

}  // namespace celbind

#endif  // CELBIND_SETTINGS_SETTINGS_LINES_H_
