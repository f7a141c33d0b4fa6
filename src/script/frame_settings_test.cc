#include "script/frame_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace celbind {
namespace {

// What a file's axes come to: each setting as "NAME=X,Y" or "G/I=X,Y" in
// key order, names first, or the refusal.
std::string readAxes(const std::string& text) {
  AxisSettings axes;
  const std::string fault = readAxisSettings("a.csv", text, axes);
  if (!fault.empty()) return fault;
  std::string shown;
  for (const auto& [name, axis] : axes.byName) {
    shown += name + "=" + std::to_string(axis.x) + "," + std::to_string(axis.y) + " ";
  }
  for (const auto& [numbers, axis] : axes.byNumbers) {
    shown += std::to_string(numbers.first) + "/" + std::to_string(numbers.second) + "=" +
             std::to_string(axis.x) + "," + std::to_string(axis.y) +
             (axis.sized ? " in " + std::to_string(axis.width) + "x" + std::to_string(axis.height) : "") + " ";
  }
  return shown;
}

const std::string kNotARow =
    "not name,x,y nor group,image,x,y[,width,height] with numbers from -32768 to 32767 (a width and height from 1 to "
    "65535): ";

TEST(FrameSettings, AxesByNameOrByGroupAndImage) {
  struct Case {
    const char* what;
    std::string text;
    std::string result;
  } cases[] = {
      {"names", "name,x,y\nwalk1.pcx,4,-2\n", "walk1.pcx=4,-2 "},
      {"numbers as celbind-inspect axes prints them", "group,image,x,y\r\n0,1,16,39\r\n-3,32767,-32768,0\r\n",
       "-3/32767=-32768,0 0/1=16,39 "},
      {"both kinds, no heading", "1,2,3,4\nstand.pcx,5,6\n", "stand.pcx=5,6 1/2=3,4 "},
      {"a byte-order mark before the heading", "\xEF\xBB\xBFgroup,image,x,y\n1,2,3,4\n", "1/2=3,4 "},
      {"the size of the image the axis is counted in", "group,image,x,y,width,height\n0,1,16,39,17,40\n0,2,3,4,,\n",
       "0/1=16,39 in 17x40 0/2=3,4 "},
      {"a heading after the first line is no heading", "1,2,3,4\ngroup,image,x,y\n",
       "a.csv:2: " + kNotARow + "group,image,x,y"},
      {"a group beyond 16 bits", "40000,1,2,3\n", "a.csv:1: " + kNotARow + "40000,1,2,3"},
      {"five fields", "1,2,3,4,5\n", "a.csv:1: " + kNotARow + "1,2,3,4,5"},
      {"a missing field", "1,2,3,\n", "a.csv:1: " + kNotARow + "1,2,3,"},
      {"one side of the size", "1,2,3,4,5,\n", "a.csv:1: " + kNotARow + "1,2,3,4,5,"},
      {"a side of 0", "1,2,3,4,0,5\n", "a.csv:1: " + kNotARow + "1,2,3,4,0,5"},
      {"a side beyond 65535", "1,2,3,4,5,65536\n", "a.csv:1: " + kNotARow + "1,2,3,4,5,65536"},
      {"a sprite twice", "1,2,3,4\n; again\n1,2,5,6\n", "a.csv:3: group and image given twice: 1,2,5,6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readAxes(c.text), c.result);
  }
}

}  // namespace
}  // namespace celbind
