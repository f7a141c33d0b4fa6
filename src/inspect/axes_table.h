#ifndef CELBIND_INSPECT_AXES_TABLE_H_
#define CELBIND_INSPECT_AXES_TABLE_H_

// The axes of an archive's sprites as CSV text, one row a sprite:
//   group,image,x,y
// under that same heading line. It is what `celbind-inspect axes` prints,
// what the viewer page saves after an edit, and what `axes --set` reads
// back, so a fix made in the page can be carried to the next build.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace celbind {

inline constexpr char kAxesHeading[] = "group,image,x,y";

struct AxisRow {
  int64_t line = 0;  // where the row stands in the text, from 1
  int16_t group = 0;
  int16_t image = 0;
  int16_t x = 0;
  int16_t y = 0;
};

// Reads the rows of `text`. Accepted around them: a UTF-8 byte order mark,
// CR LF line ends, blank lines, the heading line, and spaces around a
// field. Each number is a decimal integer with an optional '-', within the
// 16 bits the subheader stores it in. False, with one line naming the
// text's line in `error`, at the first row that is not four such numbers.
bool readAxesTable(const std::string& text, std::vector<AxisRow>& rows, std::string& error);

// One row as it is written: "group,image,x,y\n".
void writeAxisRow(std::ostream& out, const AxisRow& row);

}  // namespace celbind

#endif  // CELBIND_INSPECT_AXES_TABLE_H_
