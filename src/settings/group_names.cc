#include "settings/group_names.h"

#include "common/format.h"
#include "settings/settings_lines.h"

namespace celbind {

const GroupName* GroupNames::named(const std::string& name) const {
  for (const GroupName& entry : entries) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

const GroupName* GroupNames::ofGroup(int16_t group) const {
  for (const GroupName& entry : entries) {
    if (entry.group == group) return &entry;
  }
  return nullptr;
}

std::string readGroupNames(const std::string& fileName, const std::string& text, GroupNames& names) {
  names = GroupNames{};
  names.fileName = fileName;
  return readSettingLines(fileName, text, [&](const std::string& line, int64_t number) -> std::string {
    const size_t gap = line.find_last_of(" \t");
    int64_t group = 0;
    if (gap == std::string::npos || !readSettingNumber(line.substr(gap + 1), -32768, 32767, group)) {
      return "not an action and a group number from -32768 to 32767";
    }
    GroupName entry{trimmedSetting(line.substr(0, gap)), static_cast<int16_t>(group), number};
    if (names.named(entry.name) != nullptr) return "action given twice";
    names.entries.push_back(std::move(entry));
    return "";
  });
}

std::string readGroupNamesFile(const std::string& fileName, GroupNames& names) {
  std::string text;
  const std::string fault = readSettingsFile(fileName, text);
  if (!fault.empty()) return fault;
  return readGroupNames(fileName, text, names);
}

bool groupNameReadsBack(const std::string& name) {
  return !name.empty() && trimmedSetting(name) == name && name.find_first_of("\r\n") == std::string::npos &&
         name[0] != ';' && name[0] != '#';
}

std::string groupNamesText(const GroupNames& names) {
  std::string text = "# each action's name and its group number\n";
  for (const GroupName& entry : names.entries) text += entry.name + " " + std::to_string(entry.group) + "\n";
  return text;
}

std::string shownGroup(const GroupNames* names, int16_t group) {
  const GroupName* entry = names != nullptr ? names->ofGroup(group) : nullptr;
  if (entry == nullptr) return format("group %d", group);
  return format("%s, group %d", entry->name.c_str(), group);
}

}  // namespace celbind
