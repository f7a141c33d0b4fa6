#ifndef CELBIND_INSPECT_AXES_TABLE_H_
#define CELBIND_INSPECT_AXES_TABLE_H_

// The axes of an archive's sprites as CSV text, one row a sprite:
//   group,image,x,y,width,height
// under that same heading line: the axis counted from the top left corner
// of the stored image, which is width x height pixels (both fields empty
// when the image cannot be read). It is what `celbind-inspect axes` prints,
// what the viewer page saves after an edit, and what `axes --set` and
// `celbind-script new --axes` read back, so a fix made in the page can be
// carried to the next build. The size tells what the numbers are counted
// in: a cropped image's corner is not its frame's. A row of four fields,
// group,image,x,y, gives no size: its axis is taken as counted in whatever
// it is given to.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace celbind {

inline constexpr char kAxesHeading[] = "group,image,x,y,width,height";

struct AxisRow {
  int64_t line = 0;  // where the row stands in the text, from 1
  int16_t group = 0;
  int16_t image = 0;
  int16_t x = 0;
  int16_t y = 0;
  bool sized = false;  // width and height given
  int32_t width = 0;   // of the image the axis is counted in, 1 to 65535
  int32_t height = 0;
};

// Reads the rows of `text`. Accepted around them: a UTF-8 byte order mark,
// CR LF line ends, blank lines, either heading line (with or without the
// size), and spaces around a field. Each of group, image, x and y is a
// decimal integer with an optional '-', within the 16 bits the subheader
// stores it in; width and height, when given, are whole numbers from 1 to
// 65535, or both empty. False, with one line naming the text's line in
// `error`, at the first row that is not such numbers.
bool readAxesTable(const std::string& text, std::vector<AxisRow>& rows, std::string& error);

// One row as it is written: "group,image,x,y,width,height\n" (the size
// fields empty when not sized).
void writeAxisRow(std::ostream& out, const AxisRow& row);

}  // namespace celbind

#endif  // CELBIND_INSPECT_AXES_TABLE_H_
