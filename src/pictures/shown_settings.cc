#include "pictures/shown_settings.h"

#include <utility>

#include "common/file_identity.h"
#include "common/format.h"
#include "settings/settings_lines.h"

namespace celbind {

std::string readShownSettings(const ParsedCommand& line, ShownSettings& settings) {
  settings = ShownSettings{};
  settings.groupsFile = line.value("--groups");
  settings.timingFile = line.value("--timing");
  if (line.has("--groups") && settings.groupsFile.empty()) return "--groups takes a file";
  if (line.has("--timing") && settings.timingFile.empty()) return "--timing takes a file";
  if (!settings.groupsFile.empty()) {
    std::string fault = readSettingsFile(settings.groupsFile, settings.groupsText);
    if (fault.empty()) fault = readGroupNames(settings.groupsFile, settings.groupsText, settings.names);
    if (!fault.empty()) return fault;
  }
  if (!settings.timingFile.empty()) {
    std::string fault = readSettingsFile(settings.timingFile, settings.timingText);
    if (fault.empty()) fault = readFrameTiming(settings.timingFile, settings.timingText, settings.timing);
    if (fault.empty()) fault = resolveFrameTiming(settings.timing, settings.namesGiven(), settings.times);
    if (!fault.empty()) return fault;
  }
  return "";
}

std::string refusedOverSettings(const ShownSettings& settings, const std::vector<std::string>& outputs) {
  for (const std::string& output : outputs) {
    const FileIdentity identity = identityOfName(output);
    for (const auto& [read, what] : {std::pair{&settings.groupsFile, "groups"}, std::pair{&settings.timingFile, "timing"}}) {
      if (!read->empty() && identity.sameFileAs(identityOfName(*read))) {
        return output + " is the " + what + " file being read; it is never replaced";
      }
    }
  }
  return "";
}

bool readGroupOperand(const std::string& text, const GroupNames* names, int16_t& group, std::string& fault) {
  fault.clear();
  int64_t number = 0;
  if (parseSignedNumber(text, -32768, 32767, number)) {
    group = static_cast<int16_t>(number);
    return true;
  }
  const GroupName* entry = names != nullptr ? names->named(text) : nullptr;
  if (entry != nullptr) {
    group = entry->group;
    return true;
  }
  if (names != nullptr) fault = format("%s names no group in %s", text.c_str(), names->fileName.c_str());
  return false;
}

}  // namespace celbind
