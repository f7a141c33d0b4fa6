#ifndef CELBIND_SETTINGS_FRAME_TIMING_H_
#define CELBIND_SETTINGS_FRAME_TIMING_H_

// The timing file: how long each frame shows, in milliseconds, and which
// way an action plays, kept beside the frames as CSV lines (with the lines'
// rules of every settings file):
//
//   FRAME,MS                  a frame by its file name (walk_3.png,80)
//   GROUP,IMAGE,MS            a sprite by its group and image (walk,3,80)
//   GROUP,*,MS                every frame of a group (walk,*,100)
//   GROUP,*,MS,DIRECTION      ... played forward, reverse, pingpong or
//                             pingpong_reverse; MS may be left empty
//
// GROUP is a group number or an action's name, which the groups file turns
// into its number; a frame's file name says its action and image as new
// reads them ("walk_3.png": image 3 of walk). slice writes the file from a
// sheet's durations and tags, unify carries it over, anim and the page play
// by it. The page's reader is viewer/frame_timing.js.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "settings/group_names.h"

namespace celbind {

enum class PlayDirection { Forward, Reverse, Pingpong, PingpongReverse };

// "forward", "reverse", "pingpong", "pingpong_reverse".
const char* playDirectionName(PlayDirection direction);
bool readPlayDirection(const std::string& text, PlayDirection& direction);

// The longest time a frame may show: what a GIF's 16-bit count of
// hundredths holds.
inline constexpr int32_t kMaxFrameMs = 655350;

enum class TimingRowKind { Frame, Sprite, Group };

struct TimingRow {
  TimingRowKind kind = TimingRowKind::Frame;
  std::string frame;   // Frame: the file name
  std::string action;  // Sprite, Group: the action's name, "" when given by number
  int16_t group = 0;   // Sprite, Group: the group's number when given by number
  int16_t image = 0;   // Sprite
  int32_t ms = 0;      // 0: no time given (a group's row with a direction only)
  bool hasDirection = false;
  PlayDirection direction = PlayDirection::Forward;
  int64_t line = 0;    // where the file gave it; 0 for a row not read from a file
};

struct FrameTiming {
  std::string fileName;  // for messages
  std::vector<TimingRow> rows;  // in the file's order
};

// Reads the lines of `text`. Returns "" or the refusal "FILE:LINE: ..."
// naming the first line that cannot be read.
std::string readFrameTiming(const std::string& fileName, const std::string& text, FrameTiming& timing);

// Reads the file `fileName` (see readSettingsFile).
std::string readFrameTimingFile(const std::string& fileName, FrameTiming& timing);

// A row as a line of the file, without its line end.
std::string timingRowText(const TimingRow& row);

// The file's text: a comment line, then each row.
std::string frameTimingText(const FrameTiming& timing);

// What the rows come to for an archive's sprites.
struct SpriteTiming {
  std::map<std::pair<int16_t, int16_t>, int32_t> sprites;  // a sprite's own time
  std::map<int16_t, int32_t> groups;                       // every frame of a group
  std::map<int16_t, PlayDirection> directions;

  // The sprite's time: its own, else its group's, else `otherwise`.
  int32_t msOf(int16_t group, int16_t image, int32_t otherwise) const;
  PlayDirection directionOf(int16_t group) const;
};

// Turns names into numbers with `names` (null when no groups file is
// given). Returns "" or the refusal "FILE:LINE: ..." of the first row that
// names an action no groups file numbers, or a sprite or group given twice.
std::string resolveFrameTiming(const FrameTiming& timing, const GroupNames* names, SpriteTiming& resolved);

// The order `count` frames (in image order) play in: each index once a
// loop, or back and forth without repeating the ends.
std::vector<size_t> playOrder(size_t count, PlayDirection direction);

}  // namespace celbind

#endif  // CELBIND_SETTINGS_FRAME_TIMING_H_
