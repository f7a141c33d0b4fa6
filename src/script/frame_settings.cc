#include "script/frame_settings.h"

#include <vector>

#include "script/number_answer.h"
#include "settings/settings_lines.h"

namespace celbind {

std::string readAxisSettings(const std::string& fileName, const std::string& text, AxisSettings& axes) {
  bool first = true;
  return readSettingLines(fileName, text, [&](const std::string& line, int64_t number) -> std::string {
    const std::vector<std::string> fields = settingFields(line);
    const bool named = fields.size() == 3;
    const bool heading = first && (named ? fields[0] == "name" && fields[1] == "x" && fields[2] == "y"
                                         : fields.size() == 4 && fields[0] == "group" &&
                                               fields[1] == "image" && fields[2] == "x" &&
                                               fields[3] == "y");
    first = false;
    if (heading) return "";
    AxisSetting axis;
    axis.line = number;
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

}  // namespace celbind
