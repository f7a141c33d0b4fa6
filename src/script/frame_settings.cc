#include "script/frame_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "script/number_answer.h"
#include "settings/settings_lines.h"

namespace celbind {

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

std::string readAxisSettings(const std::string& fileName, const std::string& text, AxisSettings& axes) {
  bool first = true;
  return readSettingLines(fileName, text, [&](const std::string& line, int64_t number) -> std::string {
    const std::vector<std::string> fields = settingFields(line);
    const bool named = fields.size() == 3;
    const bool heading = first && isHeading(fields);
    first = false;
    if (heading) return "";
    AxisSetting axis;
    axis.line = number;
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

}  // namespace celbind
