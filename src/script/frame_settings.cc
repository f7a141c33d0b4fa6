#include "script/frame_settings.h"

#include <algorithm>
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

namespace {

bool isHeading(const std::vector<std::string>& fields) {
  static const std::vector<std::vector<std::string>> headings = {
      {"name", "x", "y"}, {"group", "image", "x", "y"}, {"group", "image", "x", "y", "width", "height"}};
  return std::find(headings.begin(), headings.end(), fields) != headings.end();
}

// A side of an image, as a PCX window holds it.
bool readSide(const std::string& word, int32_t& side) {
  if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  side = std::stoi(word);
  return side >= 1 && side <= 65535;
}

// The size fields of a numbered row: both sides, or both empty.
bool readSize(const std::vector<std::string>& fields, AxisSetting& axis) {
  if (fields.size() == 4 || (fields[4].empty() && fields[5].empty())) return true;
  axis.sized = readSide(fields[4], axis.width) && readSide(fields[5], axis.height);
  return axis.sized;
}

}  // namespace

std::string readAxisSettings(const std::string& fileName, std::istream& in, AxisSettings& axes) {
  bool first = true;
  return readSettingLines(fileName, in, [&](const std::string& text, int64_t line) -> std::string {
    const std::vector<std::string> fields = csvFields(text);
    const bool named = fields.size() == 3;
    const bool heading = first && isHeading(fields);
    first = false;
    if (heading) return "";
    AxisSetting axis;
    axis.line = line;
    const size_t at = named ? 1 : 2;
    std::pair<int16_t, int16_t> numbers;
    if ((fields.size() != 3 && fields.size() != 4 && fields.size() != 6) || fields[0].empty() ||
        (!named && (!readPlainInt16(fields[0], numbers.first) ||
                    !readPlainInt16(fields[1], numbers.second))) ||
        !readPlainInt16(fields[at], axis.x) || !readPlainInt16(fields[at + 1], axis.y) ||
        (fields.size() == 6 && !readSize(fields, axis))) {
      return "not name,x,y nor group,image,x,y[,width,height] with numbers from -32768 to 32767 (a width "
             "and height from 1 to 65535)";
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
