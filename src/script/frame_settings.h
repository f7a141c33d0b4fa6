#ifndef CELBIND_SCRIPT_FRAME_SETTINGS_H_
#define CELBIND_SCRIPT_FRAME_SETTINGS_H_

// The files that set what new would otherwise work out: a group number per
// action, an axis per frame. Blank lines and lines beginning with ';' or
// '#' are passed over; lines may end in CR LF; a UTF-8 byte-order mark at
// the start is dropped.

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>

namespace celbind {

struct AxisSetting {
  int16_t x = 0;
  int16_t y = 0;
  int64_t line = 0;  // where the file gave it
  // The size of the image x and y are counted in, when the row gives one
  // (as celbind-inspect axes and the viewer page write it): the sprite's
  // stored image, which under -c is the frame's drawn pixels.
  bool sized = false;
  int32_t width = 0;
  int32_t height = 0;
};

// Lines "ACTION GROUP" (blanks between). Returns "" or the refusal
// "FILE:LINE: ..." naming the line that cannot be read.
std::string readGroupSettings(const std::string& fileName, std::istream& in,
                              std::map<std::string, int16_t>& groups);

struct AxisSettings {
  std::map<std::string, AxisSetting> byName;  // a frame's file name
  std::map<std::pair<int16_t, int16_t>, AxisSetting> byNumbers;  // a sprite's group and image
};

// CSV lines "NAME,X,Y", NAME a frame's file name, "GROUP,IMAGE,X,Y", or
// "GROUP,IMAGE,X,Y,WIDTH,HEIGHT", as celbind-inspect axes prints them (the
// size fields may both be empty); a first line "name,x,y",
// "group,image,x,y" or "group,image,x,y,width,height" is a heading.
// Returns "" or the refusal "FILE:LINE: ...".
std::string readAxisSettings(const std::string& fileName, std::istream& in, AxisSettings& axes);

// No settings file is longer: a line for each of 32768 groups fits many
// times over, as a palette file's limit does. A longer file is refused unread.
inline constexpr int64_t kMaxSettingsFileBytes = int64_t{1} << 20;

// Reads a settings file whole into `text`: a regular file (a named pipe
// would wait for ever, a device never end) of at most
// kMaxSettingsFileBytes. Returns "" or the refusal naming the file.
std::string readSettingsFile(const std::string& fileName, std::string& text);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_FRAME_SETTINGS_H_
