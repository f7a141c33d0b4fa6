#include "script/frame_settings.h"

#include <cerrno>
#include <functional>
#include <sstream>
#include <vector>

#include "common/error_words.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/platform_files.h"
#include "script/number_answer.h"

namespace celbind {

namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Feeds each line that is not blank or a comment to `take`, which returns
// what is wrong with it ("" when nothing). The first fault ends the read.
std::string readSettingLines(const std::string& fileName, std::istream& in,
                             const std::function<std::string(const std::string&, int64_t)>& take) {
  std::string line;
  for (int64_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    const std::string fault = take(text, number);
    if (!fault.empty()) {
      return format("%s:%lld: %s: %s", fileName.c_str(), static_cast<long long>(number),
                    fault.c_str(), line.c_str());
    }
  }
  if (in.bad()) return format("%s: cannot be read", fileName.c_str());
  return "";
}

std::vector<std::string> csvFields(const std::string& text) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(trimmed(field));
  if (!text.empty() && text.back() == ',') fields.push_back("");
  return fields;
}

}  // namespace

std::string readGroupSettings(const std::string& fileName, std::istream& in,
                              std::map<std::string, int16_t>& groups) {
  return readSettingLines(fileName, in, [&](const std::string& text, int64_t) -> std::string {
    const size_t gap = text.find_last_of(" \t");
    int16_t group = 0;
    if (gap == std::string::npos || !readPlainInt16(text.substr(gap + 1), group)) {
      return "not an action and a group number from -32768 to 32767";
    }
    if (!groups.emplace(trimmed(text.substr(0, gap)), group).second) return "action given twice";
    return "";
  });
}

std::string readAxisSettings(const std::string& fileName, std::istream& in, AxisSettings& axes) {
  bool first = true;
  return readSettingLines(fileName, in, [&](const std::string& text, int64_t line) -> std::string {
    const std::vector<std::string> fields = csvFields(text);
    const bool named = fields.size() == 3;
    const bool heading = first && (named ? fields[0] == "name" && fields[1] == "x" && fields[2] == "y"
                                         : fields.size() == 4 && fields[0] == "group" &&
                                               fields[1] == "image" && fields[2] == "x" &&
                                               fields[3] == "y");
    first = false;
    if (heading) return "";
    AxisSetting axis;
    axis.line = line;
    const size_t at = named ? 1 : 2;
    std::pair<int16_t, int16_t> numbers;
    if ((fields.size() != 3 && fields.size() != 4) || fields[0].empty() ||
        (!named && (!readPlainInt16(fields[0], numbers.first) ||
                    !readPlainInt16(fields[1], numbers.second))) ||
        !readPlainInt16(fields[at], axis.x) || !readPlainInt16(fields[at + 1], axis.y)) {
      return "not name,x,y nor group,image,x,y with numbers from -32768 to 32767";
    }
    if (named ? !axes.byName.emplace(fields[0], axis).second
              : !axes.byNumbers.emplace(numbers, axis).second) {
      return named ? "frame given twice" : "group and image given twice";
    }
    return "";
  });
}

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
  if (file.readFromStart(reinterpret_cast<uint8_t*>(&text[0]), text.size()) != text.size()) {
    return format("cannot read %s: %s", fileName.c_str(), errorWords(errno).c_str());
  }
  return "";
}

}  // namespace celbind
