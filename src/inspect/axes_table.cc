#include "inspect/axes_table.h"

#include <cstdint>

#include "common/format.h"

namespace celbind {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kUnsizedHeading[] = "group,image,x,y";
constexpr int32_t kLargestSide = 65535;  // a PCX window's 16 bits

// Strips spaces and tabs only; text made of nothing else comes back empty.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A decimal integer from `least` to `most`. Digits are counted before
// they are added up, so no length of text can overflow.
bool readNumber(const std::string& field, int32_t least, int32_t most, int32_t& value) {
  const std::string text = trimmed(field);
  size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const size_t digits = text.size() - at;
  if (digits == 0 || digits > 6) return false;
  int32_t magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    magnitude = magnitude * 10 + (text[at] - '0');
  }
  const int32_t signedValue = text[0] == '-' ? -magnitude : magnitude;
  if (signedValue < least || signedValue > most) return false;
  value = signedValue;
  return true;
}

// A number within a subheader's signed 16 bits.
bool readField(const std::string& field, int16_t& value) {
  int32_t read = 0;
  if (!readNumber(field, INT16_MIN, INT16_MAX, read)) return false;
  value = static_cast<int16_t>(read);
  return true;
}

// The size fields: two sides, or both empty (an image that could not be read).
bool readSize(const std::string& width, const std::string& height, AxisRow& row) {
  if (trimmed(width).empty() && trimmed(height).empty()) return true;
  row.sized = readNumber(width, 1, kLargestSide, row.width) && readNumber(height, 1, kLargestSide, row.height);
  return row.sized;
}

// Gives one field more than there are commas, empty ones included: "1,0,,6" gives four, the third
// empty, which readField then refuses.
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

bool readRow(const std::string& line, AxisRow& row) {
  const std::vector<std::string> fields = fieldsOf(line);
  if (fields.size() != 4 && fields.size() != 6) return false;
  return readField(fields[0], row.group) && readField(fields[1], row.image) && readField(fields[2], row.x) &&
         readField(fields[3], row.y) && (fields.size() == 4 || readSize(fields[4], fields[5], row));
}

// The line as the complaint shows it: cut short, and with no byte that
// could upset a terminal.
std::string shown(const std::string& line) {
  constexpr size_t kShownLength = 60;
  std::string out;
  for (const char c : line.substr(0, kShownLength)) {
    // Plain char may be signed, and bytes from 0x80 up would then compare as below 0x20 and turn
    // into question marks.
    const unsigned char byte = static_cast<unsigned char>(c);
    out += byte < 0x20 || byte == 0x7f ? '?' : c;
  }
  return line.size() > kShownLength ? out + "..." : out;
}

}  // namespace

bool readAxesTable(const std::string& text, std::vector<AxisRow>& rows, std::string& error) {
  rows.clear();
  size_t start = text.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  int64_t lineNumber = 0;
  bool headingAllowed = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trimmed(line).empty()) continue;
    const bool heading = headingAllowed && (trimmed(line) == kAxesHeading || trimmed(line) == kUnsizedHeading);
    headingAllowed = false;
    if (heading) continue;
    AxisRow row;
    row.line = lineNumber;
    if (!readRow(line, row)) {
      error = format("line %lld is not group,image,x,y or group,image,x,y,width,height (whole numbers, the "
                     "first four from -32768 to 32767, a width and height from 1 to 65535): %s",
                     static_cast<long long>(lineNumber), shown(line).c_str());
      return false;
    }
    rows.push_back(row);
  }
  return true;
}

void writeAxisRow(std::ostream& out, const AxisRow& row) {
  out << row.group << ',' << row.image << ',' << row.x << ',' << row.y << ',';
  if (row.sized) out << row.width << ',' << row.height;
  else out << ',';
  out << '\n';
}

}  // namespace celbind
