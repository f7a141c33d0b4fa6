#ifndef CELBIND_SCRIPT_FRAME_SETTINGS_H_
#define CELBIND_SCRIPT_FRAME_SETTINGS_H_

// The files that set what new would otherwise work out: a group number per
// action, an axis per frame. Blank lines and lines beginning with ';' or
// '#' are passed over; lines may end in CR LF.

#include <cstdint>
#include <istream>
#include <map>
#include <string>

namespace celbind {

struct AxisSetting {
  int16_t x = 0;
  int16_t y = 0;
  int64_t line = 0;  // where the file gave it
};

// Lines "ACTION GROUP" (blanks between). Returns "" or the refusal
// "FILE:LINE: ..." naming the line that cannot be read.
std::string readGroupSettings(const std::string& fileName, std::istream& in,
                              std::map<std::string, int16_t>& groups);

// CSV lines "NAME,X,Y", NAME a frame's file name; a first line "name,x,y"
// is a heading. Returns "" or the refusal "FILE:LINE: ...".
std::string readAxisSettings(const std::string& fileName, std::istream& in,
                             std::map<std::string, AxisSetting>& axes);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_FRAME_SETTINGS_H_
