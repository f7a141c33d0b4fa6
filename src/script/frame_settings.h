#ifndef CELBIND_SCRIPT_FRAME_SETTINGS_H_
#define CELBIND_SCRIPT_FRAME_SETTINGS_H_

// The axes file, which sets the axis new would otherwise work out, with the
// lines' rules of every settings file (settings/settings_lines.h).

#include <cstdint>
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

struct AxisSettings {
  std::map<std::string, AxisSetting> byName;  // a frame's file name
  std::map<std::pair<int16_t, int16_t>, AxisSetting> byNumbers;  // a sprite's group and image
};

// CSV lines "NAME,X,Y", NAME a frame's file name, "GROUP,IMAGE,X,Y", or
// "GROUP,IMAGE,X,Y,WIDTH,HEIGHT", as celbind-inspect axes prints them (the
// size fields may both be empty); a first line "name,x,y",
// "group,image,x,y" or "group,image,x,y,width,height" is a heading.
// Returns "" or the refusal "FILE:LINE: ...".
std::string readAxisSettings(const std::string& fileName, const std::string& text, AxisSettings& axes);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_FRAME_SETTINGS_H_
