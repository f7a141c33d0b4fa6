/*
 * Reads and writes the text form of sprite axes. readAxesTable cuts the text into lines, skips
 * blank ones and a leading heading, and hands each other line to readRow, which splits it at the
 * commas and converts four fields. The first bad line ends the reading with a message that quotes
 * it through shown.
 */
#include "inspect/axes_table.h"

#include <cstdint>

#include "common/format.h"

namespace celbind {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Strips spaces and tabs only; text made of nothing else comes back empty.
std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A decimal integer within a subheader's signed 16 bits. Digits are
// counted before they are added up, so no length of text can overflow.
bool readField(const std::string& field, int16_t& value) {
  const std::string text = trimmed(field);
  size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const size_t digits = text.size() - at;
  // A lone "-" has no digits and is refused. Six digits reach 999999 at most, which fits in 32
  // bits, and leave room for a leading zero as in 032767.
  if (digits == 0 || digits > 6) return false;
  int32_t magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    magnitude = magnitude * 10 + (text[at] - '0');
  }
  // The sign is applied in 32 bits, because 32768, the magnitude of the lowest value, does not fit
  // in 16.
  const int32_t signedValue = text[0] == '-' ? -magnitude : magnitude;
  if (signedValue < INT16_MIN || signedValue > INT16_MAX) return false;
  value = static_cast<int16_t>(signedValue);
  return true;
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
  if (fields.size() != 4) return false;
  return readField(fields[0], row.group) && readField(fields[1], row.image) && readField(fields[2], row.x) &&
         readField(fields[3], row.y);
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
  // Cleared by the first line that is not blank, whether or not it is the heading, so a heading
  // further down is read as a row and refused.
  bool headingAllowed = true;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // For a last line without a line end this passes the text's size, which ends the loop.
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trimmed(line).empty()) continue;
    const bool heading = headingAllowed && trimmed(line) == kAxesHeading;
    headingAllowed = false;
    if (heading) continue;
    AxisRow row;
    row.line = lineNumber;
    // On failure the rows read so far stay in the vector, so the caller must go by the returned
    // value.
    if (!readRow(line, row)) {
      error = format("line %lld is not group,image,x,y (four whole numbers from -32768 to 32767): %s",
                     static_cast<long long>(lineNumber), shown(line).c_str());
      return false;
    }
    rows.push_back(row);
  }
  return true;
}

void writeAxisRow(std::ostream& out, const AxisRow& row) {
  out << row.group << ',' << row.image << ',' << row.x << ',' << row.y << '\n';
}

}  // namespace celbind
