#include "artin/carried_settings.h"

#include <algorithm>
#include <map>

#include "artin/art_file.h"
#include "common/format.h"
#include "common/platform_files.h"
#include "settings/folder_files.h"
#include "settings/frame_timing.h"
#include "settings/group_names.h"
#include "settings/settings_lines.h"

namespace celbind {

namespace {

// The source folders that hold the file `name`, with its path.
std::vector<std::string> foldersHolding(const std::vector<std::string>& sources, const char* name) {
  std::vector<std::string> found;
  for (const std::string& source : sources) {
    FileInfo info;
    if (describeName(source, true, info) && info.kind == FileKind::Folder &&
        describeName(pathIn(source, name), true, info)) {
      found.push_back(source);
    }
  }
  return found;
}

void carryGroups(const std::vector<std::string>& folders, CarriedSettings& carried,
                 std::vector<std::string>& refusals) {
  GroupNames merged;
  std::string firstText;
  for (const std::string& folder : folders) {
    const std::string name = pathIn(folder, kGroupsFileName);
    std::string text;
    GroupNames names;
    std::string fault = readSettingsFile(name, text);
    if (fault.empty()) fault = readGroupNames(name, text, names);
    if (!fault.empty()) {
      refusals.push_back(fault);
      continue;
    }
    if (firstText.empty()) firstText = text;
    for (const GroupName& entry : names.entries) {
      const GroupName* earlier = merged.named(entry.name);
      if (earlier == nullptr) {
        merged.entries.push_back(entry);
      } else if (earlier->group != entry.group) {
        refusals.push_back(format("%s:%lld: the action \"%s\" is group %d in another source folder's %s",
                                  name.c_str(), static_cast<long long>(entry.line), entry.name.c_str(),
                                  earlier->group, kGroupsFileName));
      }
    }
  }
  // One folder's file goes over as it is, comments and all.
  carried.groups = folders.size() == 1 ? firstText : groupNamesText(merged);
}

// What a row sets, for telling two folders' rows apart.
std::string rowKey(const TimingRow& row) {
  const std::string group = row.action.empty() ? std::to_string(row.group) : row.action;
  return row.kind == TimingRowKind::Sprite ? group + "," + std::to_string(row.image) : group + ",*";
}

void carryTiming(const std::vector<std::string>& folders, const std::vector<std::string>& frames,
                 const std::vector<std::string>& outputs, CarriedSettings& carried,
                 std::vector<std::string>& refusals) {
  FrameTiming merged;
  std::map<std::string, std::string> given;  // a group's or sprite's row -> where it was given
  for (const std::string& folder : folders) {
    const std::string name = pathIn(folder, kTimingFileName);
    FrameTiming timing;
    const std::string fault = readFrameTimingFile(name, timing);
    if (!fault.empty()) {
      refusals.push_back(fault);
      continue;
    }
    for (TimingRow row : timing.rows) {
      if (row.kind == TimingRowKind::Frame) {
        // Only the frames written go on, under their new names.
        const auto found = std::find(frames.begin(), frames.end(), pathIn(folder, row.frame));
        if (found == frames.end()) continue;
        row.frame = fileNameOf(outputs[static_cast<size_t>(found - frames.begin())]);
        merged.rows.push_back(row);
        continue;
      }
      const std::string text = timingRowText(row);
      const auto earlier = given.emplace(rowKey(row), text);
      if (earlier.second) {
        merged.rows.push_back(row);
      } else if (earlier.first->second != text) {
        refusals.push_back(format("%s:%lld: %s is given another row in another source folder's %s", name.c_str(),
                                  static_cast<long long>(row.line), rowKey(row).c_str(), kTimingFileName));
      }
    }
  }
  carried.timing = frameTimingText(merged);
}

}  // namespace

void carrySettings(const std::vector<std::string>& sources, const std::vector<std::string>& frames,
                   const std::vector<std::string>& outputs, CarriedSettings& carried,
                   std::vector<std::string>& refusals) {
  carried = CarriedSettings{};
  const std::vector<std::string> groupFolders = foldersHolding(sources, kGroupsFileName);
  if (!groupFolders.empty()) carryGroups(groupFolders, carried, refusals);
  const std::vector<std::string> timingFolders = foldersHolding(sources, kTimingFileName);
  if (!timingFolders.empty()) carryTiming(timingFolders, frames, outputs, carried, refusals);
}

}  // namespace celbind
