#include "inspect/axes_table.h"

#include <gtest/gtest.h>

#include <sstream>

namespace celbind {
namespace {

// Everything one call gives back, so that a test can look at the rows and the error together.
struct Parsed {
  std::vector<AxisRow> rows;
  std::string error;
  bool ok = false;
};

Parsed parse(const std::string& text) {
  Parsed p;
  p.ok = readAxesTable(text, p.rows, p.error);
  return p;
}

// The row's line number is not written, so tables with different blank lines or headings still
// compare equal.
std::string written(const std::vector<AxisRow>& rows) {
  std::ostringstream out;
  for (const AxisRow& row : rows) writeAxisRow(out, row);
  return out.str();
}

TEST(AxesTable, ReadsRowsAroundWhatEditorsAndSpreadsheetsAdd) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"plain", "group,image,x,y\n1,0,5,-6\n-2,3,32767,-32768\n"},
      {"CR LF and a byte order mark", "\xEF\xBB\xBFgroup,image,x,y\r\n1,0,5,-6\r\n-2,3,32767,-32768\r\n"},
      {"no heading, blank lines, spaces, no last line end", "\n 1 , 0 ,5, -6\n\n\t-2,3,32767,-32768"},
      {"the heading with the size, its fields empty", "group,image,x,y,width,height\n1,0,5,-6,,\n-2,3,32767,-32768, , \n"},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.text);
    ASSERT_TRUE(p.ok) << c.name << ": " << p.error;
    EXPECT_EQ(written(p.rows), "1,0,5,-6,,\n-2,3,32767,-32768,,\n") << c.name;
  }
  EXPECT_EQ(parse("group,image,x,y\n\n7,1,2,3\n").rows.at(0).line, 3);
  const Parsed sized = parse("group,image,x,y,width,height\n7,1,2,3,1,65535\n7,2,2,3, 40 ,56\n");
  ASSERT_TRUE(sized.ok) << sized.error;
  EXPECT_EQ(written(sized.rows), "7,1,2,3,1,65535\n7,2,2,3,40,56\n");
  EXPECT_TRUE(sized.rows[0].sized);
}

TEST(AxesTable, RefusesARowThatIsNotSuchNumbersWithItsLine) {
  const std::string words =
      " is not group,image,x,y or group,image,x,y,width,height (whole numbers, the first four from -32768 "
      "to 32767, a width and height from 1 to 65535): ";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"1,0,5\n", "line 1" + words + "1,0,5"},
      {"1,0,5,6,7\n", "line 1" + words + "1,0,5,6,7"},
      {"1,0,,6\n", "line 1" + words + "1,0,,6"},
      {"1,0,32768,6\n", "line 1" + words + "1,0,32768,6"},
      {"0,0,0,0\n1,0,-32769,6\n", "line 2" + words + "1,0,-32769,6"},
      {"1,0,99999999999999999999999,6\n", "line 1" + words + "1,0,99999999999999999999999,6"},
      {"1,0,+5,6\n", "line 1" + words + "1,0,+5,6"},
      {"1,0,5.5,6\n", "line 1" + words + "1,0,5.5,6"},
      {"1,0,-,6\n", "line 1" + words + "1,0,-,6"},
      // The size: both sides or neither, each from 1 to 65535.
      {"1,0,5,6,40,\n", "line 1" + words + "1,0,5,6,40,"},
      {"1,0,5,6,0,8\n", "line 1" + words + "1,0,5,6,0,8"},
      {"1,0,5,6,8,65536\n", "line 1" + words + "1,0,5,6,8,65536"},
      {"1,0,5,6,-8,8\n", "line 1" + words + "1,0,5,6,-8,8"},
      // The heading is taken only as the first line that holds anything.
      {"1,0,5,6\ngroup,image,x,y\n", "line 2" + words + "group,image,x,y"},
      {"1,0,5,\x1b[2J\n", "line 1" + words + "1,0,5,?[2J"},
      {std::string(100, '7') + "\n", "line 1" + words + std::string(60, '7') + "..."},
  };
  for (const auto& c : cases) {
    const Parsed p = parse(c.text);
    EXPECT_FALSE(p.ok) << c.text;
    EXPECT_EQ(p.error, c.error);
  }
}

}  // namespace
}  // namespace celbind
