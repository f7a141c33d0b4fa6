#include "settings/settings_lines.h"

#include <cerrno>

#include "common/error_words.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/platform_files.h"

namespace celbind {

std::string readSettingsFile(const std::string& fileName, std::string& text) {
  InputFile file;
  FileInfo info;
  if (describeName(fileName, true, info) && info.kind != FileKind::Regular) {
    return format("%s: not a regular file", fileName.c_str());
  }
  if (!file.open(fileName)) return format("cannot read %s: %s", fileName.c_str(), errorWords(errno).c_str());
  if (file.size() > kMaxSettingsFileBytes) {
    return format("%s: larger than 1 MiB, which no settings file is", fileName.c_str());
  }
  text.resize(static_cast<size_t>(file.size()));
  if (!text.empty() && file.readFromStart(reinterpret_cast<uint8_t*>(&text[0]), text.size()) != text.size()) {
    return format("cannot read %s: %s", fileName.c_str(), errorWords(errno).c_str());
  }
  return "";
}

std::string trimmedSetting(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string readSettingLines(const std::string& fileName, const std::string& text, const SettingLineReader& take) {
  int64_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::string trimmed = trimmedSetting(line);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
    const std::string fault = take(trimmed, number);
    if (!fault.empty()) {
      return format("%s:%lld: %s: %s", fileName.c_str(), static_cast<long long>(number), fault.c_str(),
                    line.c_str());
    }
  }
  return "";
}

std::vector<std::string> settingFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    fields.push_back(trimmedSetting(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

bool readSettingNumber(const std::string& text, int64_t lowest, int64_t highest, int64_t& value) {
  size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  if (at == text.size()) return false;
  int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    // Held within reach of any range asked for, so that it never overflows.
    if (magnitude <= int64_t{1} << 40) magnitude = magnitude * 10 + (text[at] - '0');
  }
  value = negative ? -magnitude : magnitude;
  return value >= lowest && value <= highest;
}

}  // namespace celbind
