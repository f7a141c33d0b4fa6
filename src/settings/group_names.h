#ifndef CELBIND_SETTINGS_GROUP_NAMES_H_
#define CELBIND_SETTINGS_GROUP_NAMES_H_

// The groups file: each action's name and its group number, one a line
// ("walk 20", "run d2 3": the number after the last blank, the name before
// it), with the lines' rules of every settings file. `celbind-script new`
// reads it to number the groups and writes the one it used; slice writes
// one from the tags, unify carries it over; the sheet, the GIF and the
// page show the names. The page's reader is viewer/group_names.js.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

struct GroupName {
  std::string name;
  int16_t group = 0;
  int64_t line = 0;  // where the file gave it; 0 for a name not read from a file
};

struct GroupNames {
  std::string fileName;            // the file they were read from, for messages
  std::vector<GroupName> entries;  // in the file's order; every name once

  const GroupName* named(const std::string& name) const;
  // The name a group is shown by: the first line that names it (two actions
  // may share a group), or null.
  const GroupName* ofGroup(int16_t group) const;
};

// Reads the lines of `text`. Returns "" or the refusal "FILE:LINE: ..."
// naming the first line that cannot be read.
std::string readGroupNames(const std::string& fileName, const std::string& text, GroupNames& names);

// Reads the file `fileName` (see readSettingsFile).
std::string readGroupNamesFile(const std::string& fileName, GroupNames& names);

// Whether a line "NAME GROUP" reads back as this name: not empty, no blank
// at either end, no line break, not beginning as a comment does.
bool groupNameReadsBack(const std::string& name);

// The file's text: a comment line, then "NAME GROUP" for each entry.
std::string groupNamesText(const GroupNames& names);

// The words a group is shown by: "group 3", or "walk, group 3" when
// `names` (which may be null) names it.
std::string shownGroup(const GroupNames* names, int16_t group);

}  // namespace celbind

#endif  // CELBIND_SETTINGS_GROUP_NAMES_H_
