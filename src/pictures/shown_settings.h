#ifndef CELBIND_PICTURES_SHOWN_SETTINGS_H_
#define CELBIND_PICTURES_SHOWN_SETTINGS_H_

// The files beside the frames that the pictures of an archive are shown by:
// --groups FILE (the actions' names) and --timing FILE (each frame's time
// and each group's way of playing), as view, sheet and anim take them.

#include <string>
#include <vector>

#include "common/command_line.h"
#include "settings/frame_timing.h"
#include "settings/group_names.h"

namespace celbind {

struct ShownSettings {
  std::string groupsFile;  // "" when not given
  std::string groupsText;  // the file as read
  GroupNames names;
  std::string timingFile;
  std::string timingText;
  FrameTiming timing;
  SpriteTiming times;  // the timing file's rows, named actions turned into groups

  const GroupNames* namesGiven() const { return groupsFile.empty() ? nullptr : &names; }
};

// Reads the files `line` names with --groups and --timing (either may be
// missing). Returns "" or the one line that refuses them.
std::string readShownSettings(const ParsedCommand& line, ShownSettings& settings);

// An output that is one of the files read would lose it: "" or the line
// that refuses the first such output.
std::string refusedOverSettings(const ShownSettings& settings, const std::vector<std::string>& outputs);

// A group given on the line as a number or, with a groups file, by name.
// False when it is neither: with the line that refuses it in `fault`, or
// with `fault` empty when the command line is at fault (no number, and no
// groups file to name it).
bool readGroupOperand(const std::string& text, const GroupNames* names, int16_t& group, std::string& fault);

}  // namespace celbind

#endif  // CELBIND_PICTURES_SHOWN_SETTINGS_H_
