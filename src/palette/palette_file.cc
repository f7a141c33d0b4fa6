#include "palette/palette_file.h"

#include <algorithm>
#include <cstdio>

#include "common/format.h"

namespace celbind {

namespace {

constexpr size_t kActBytes = 768;
constexpr size_t kActWithTrailerBytes = 772;
constexpr int kMaxColours = 256;

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string loweredExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t folder = name.find_last_of("/\\");
  // A dot before the last slash or backslash belongs to a folder, so "dir.act/name" has no
  // extension.
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return "";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = lowered(c);
  return extension;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The rules both text kinds share, and the page's reader keeps too: a UTF-8
// byte order mark at the start is dropped, lines end at LF (one CR before it
// dropped), and blanks (spaces and tabs) at either end of a line do not count.
std::vector<std::string> trimmedLines(const uint8_t* data, size_t length) {
  static const uint8_t kBom[] = {0xEF, 0xBB, 0xBF};
  if (length >= 3 && std::equal(kBom, kBom + 3, data)) {
    data += 3;
    length -= 3;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  // A line end at the very end of the data opens no further line: "a\n" gives one line, "a\n\n"
  // gives two, and empty data give none.
  while (start < length) {
    size_t end = start;
    while (end < length && data[end] != '\n') ++end;
    // Taken before `end` moves back over CR and blanks; otherwise the next line would start inside
    // this one. For "1 \r\n" `end` is 3 and `next` 4, then `end` falls to 2 and 1, leaving "1".
    const size_t next = end + 1;
    if (end > start && data[end - 1] == '\r') --end;
    while (start < end && isBlank(static_cast<char>(data[start]))) ++start;
    while (end > start && isBlank(static_cast<char>(data[end - 1]))) --end;
    lines.emplace_back(reinterpret_cast<const char*>(data + start), end - start);
    start = next;
  }
  return lines;
}

void skipBlanks(const std::string& line, size_t& at) {
  while (at < line.size() && isBlank(line[at])) ++at;
}

// A decimal number of at most `limit` at `at`, which moves past it.
bool readNumber(const std::string& line, size_t& at, int limit, int& value) {
  const size_t start = at;
  value = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    value = value * 10 + (line[at] - '0');
    // Tested after each digit, so `value` cannot overflow however long the digits run: with a
    // limit of 256 it stays below 2570. Leading zeros are accepted.
    if (value > limit) return false;
    ++at;
  }
  // Without a digit there is no number, which refuses an empty rest and a minus sign.
  return at > start;
}

// A line that is one number of at most `limit` from `at` to its end.
bool isOnlyNumber(const std::string& line, size_t at, int limit, int& value) {
  skipBlanks(line, at);
  return readNumber(line, at, limit, value) && at == line.size();
}

// "R G B" at the start of `line`, each 0 to 255 and blank-separated; `at`
// ends just past B.
bool readColour(const std::string& line, size_t& at, uint8_t rgb[3]) {
  at = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const size_t before = at;
    skipBlanks(line, at);
    // `at` has not moved, so no blank separates this channel from the one before: "1,2,3" fails
    // here at the first comma. Red needs no blank before it.
    if (channel > 0 && at == before) return false;
    int value = 0;
    if (!readNumber(line, at, 255, value)) return false;
    rgb[channel] = static_cast<uint8_t>(value);
  }
  return true;
}

// Returns false so that a parser can set the reason and refuse in one statement.
bool failWith(std::string& problem, const std::string& text) {
  problem = text;
  return false;
}

bool parseAct(const uint8_t* data, size_t length, PaletteColours& colours, int& entries, std::string& problem) {
  if (length != kActBytes && length != kActWithTrailerBytes) {
    return failWith(problem, format("772 or 768 bytes expected, %zu found", length));
  }
  std::copy(data, data + kActBytes, colours.begin());
  entries = kMaxColours;
  return true;
}

bool parseJascPal(const uint8_t* data, size_t length, PaletteColours& colours, int& entries, std::string& problem) {
  const std::vector<std::string> lines = trimmedLines(data, length);
  if (lines.empty() || lines[0] != "JASC-PAL") return failWith(problem, "line 1: JASC-PAL expected");
  if (lines.size() < 2 || lines[1] != "0100") return failWith(problem, "line 2: 0100 expected");
  int count = 0;
  if (lines.size() < 3 || !isOnlyNumber(lines[2], 0, kMaxColours, count) || count < 1) {
    return failWith(problem, "line 3: a colour count of 1 to 256 expected");
  }
  colours.fill(0);
  for (int i = 0; i < count; ++i) {
    const size_t number = static_cast<size_t>(3 + i);
    if (number >= lines.size()) return failWith(problem, format("%d colours declared, %d found", count, i));
    size_t at = 0;
    if (!readColour(lines[number], at, &colours[static_cast<size_t>(3 * i)]) || at != lines[number].size()) {
      return failWith(problem, format("line %zu: a colour R G B of 0 to 255 expected", number + 1));
    }
  }
  for (size_t number = static_cast<size_t>(3 + count); number < lines.size(); ++number) {
    if (!lines[number].empty()) {
      return failWith(problem, format("line %zu: more than the %d colours declared", number + 1, count));
    }
  }
  entries = count;
  return true;
}

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

bool parseGimp(const uint8_t* data, size_t length, PaletteColours& colours, int& entries, std::string& problem) {
  const std::vector<std::string> lines = trimmedLines(data, length);
  if (lines.empty() || lines[0] != "GIMP Palette") return failWith(problem, "line 1: GIMP Palette expected");
  colours.fill(0);
  int count = 0;
  for (size_t number = 1; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    if (line.empty() || line[0] == '#') continue;
    // Name: and Columns: belong to the header; after a colour they are refused
    // as colours, so a misplaced header line is named, not silently skipped.
    if (count == 0 && startsWith(line, "Name:")) continue;
    int columns = 0;
    if (count == 0 && startsWith(line, "Columns:")) {
      if (!isOnlyNumber(line, 8, kMaxColours, columns)) {
        return failWith(problem, format("line %zu: Columns: 0 to 256 expected", number + 1));
      }
      continue;
    }
    uint8_t rgb[3];
    size_t at = 0;
    if (!readColour(line, at, rgb) || (at < line.size() && !isBlank(line[at]))) {
      return failWith(problem, format("line %zu: a colour R G B of 0 to 255 expected", number + 1));
    }
    if (count == kMaxColours) return failWith(problem, format("line %zu: more than 256 colours", number + 1));
    std::copy(rgb, rgb + 3, colours.begin() + 3 * count);
    ++count;
  }
  if (count == 0) return failWith(problem, "no colours");
  entries = count;
  return true;
}

void append(std::vector<uint8_t>& bytes, const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

}  // namespace

bool paletteFileKindOf(const std::string& name, PaletteFileKind& kind) {
  const std::string extension = loweredExtension(name);
  if (extension == "act") {
    kind = PaletteFileKind::Act;
  } else if (extension == "pal") {
    kind = PaletteFileKind::JascPal;
  } else if (extension == "gpl") {
    kind = PaletteFileKind::Gimp;
  } else {
    return false;
  }
  return true;
}

std::string unknownPaletteKindLine(const std::string& name) {
  return name + ": not a palette file name (.act, .pal or .gpl expected)";
}

bool parsePaletteFile(PaletteFileKind kind, const uint8_t* data, size_t length, PaletteColours& colours,
                      std::string& problem, int* entries) {
  int given = 0;
  bool parsed = false;
  switch (kind) {
    case PaletteFileKind::Act:
      parsed = parseAct(data, length, colours, given, problem);
      break;
    case PaletteFileKind::JascPal:
      parsed = parseJascPal(data, length, colours, given, problem);
      break;
    case PaletteFileKind::Gimp:
      parsed = parseGimp(data, length, colours, given, problem);
      break;
  }
  if (entries != nullptr) *entries = given;
  return parsed;
}

std::string notAPaletteFileLine(const std::string& name, const std::string& problem) {
  return name + ": not a palette file (" + problem + ")";
}

// The text forms are written so that parsePaletteFile accepts them and returns the same 256
// colours.
std::vector<uint8_t> writePaletteFile(PaletteFileKind kind, const PaletteColours& colours, const std::string& title) {
  std::vector<uint8_t> bytes;
  switch (kind) {
    case PaletteFileKind::Act:
      bytes.assign(colours.begin(), colours.end());
      break;
    case PaletteFileKind::JascPal:
      append(bytes, "JASC-PAL\r\n0100\r\n256\r\n");
      for (size_t i = 0; i < 256; ++i) {
        append(bytes, format("%d %d %d\r\n", colours[3 * i], colours[3 * i + 1], colours[3 * i + 2]));
      }
      break;
    case PaletteFileKind::Gimp: {
      std::string name = title;
      // A line break in the title would end the Name: line, and the rest would be read as a colour
      // and refuse the file.
      for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';
      }
      append(bytes, "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n");
      for (size_t i = 0; i < 256; ++i) {
        // The padding does not disturb reading, since blanks before a number are skipped, and the
        // tab after blue lets "Index 0" pass as the colour's name.
        append(bytes, format("%3d %3d %3d\tIndex %zu\n", colours[3 * i], colours[3 * i + 1], colours[3 * i + 2], i));
      }
      break;
    }
  }
  return bytes;
}

}  // namespace celbind
