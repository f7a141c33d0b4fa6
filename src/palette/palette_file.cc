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
  if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return "";
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = lowered(c);
  return extension;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The text's lines, each without its LF and without one CR before it.
std::vector<std::string> splitLines(const uint8_t* data, size_t length) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < length; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) {
    if (line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string withoutTrailingBlanks(const std::string& line) {
  size_t end = line.size();
  while (end > 0 && isBlank(line[end - 1])) --end;
  return line.substr(0, end);
}

bool allBlank(const std::string& line) { return withoutTrailingBlanks(line).empty(); }

void skipBlanks(const std::string& line, size_t& at) {
  while (at < line.size() && isBlank(line[at])) ++at;
}

// A decimal number of at most `limit` at `at`, which moves past it.
bool readNumber(const std::string& line, size_t& at, int limit, int& value) {
  const size_t start = at;
  value = 0;
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
    value = value * 10 + (line[at] - '0');
    if (value > limit) return false;
    ++at;
  }
  return at > start;
}

// "R G B" at the start of `line` (blanks before allowed), each 0 to 255 and
// blank-separated; `at` ends just past B.
bool readColour(const std::string& line, size_t& at, uint8_t rgb[3]) {
  at = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const size_t before = at;
    skipBlanks(line, at);
    if (channel > 0 && at == before) return false;
    int value = 0;
    if (!readNumber(line, at, 255, value)) return false;
    rgb[channel] = static_cast<uint8_t>(value);
  }
  return true;
}

bool failWith(std::string& problem, const std::string& text) {
  problem = text;
  return false;
}

bool parseAct(const uint8_t* data, size_t length, PaletteColours& colours, std::string& problem) {
  if (length != kActBytes && length != kActWithTrailerBytes) {
    return failWith(problem, format("772 or 768 bytes expected, %zu found", length));
  }
  std::copy(data, data + kActBytes, colours.begin());
  return true;
}

bool parseJascPal(const uint8_t* data, size_t length, PaletteColours& colours, std::string& problem) {
  static const uint8_t kBom[] = {0xEF, 0xBB, 0xBF};
  if (length >= 3 && std::equal(kBom, kBom + 3, data)) {
    data += 3;
    length -= 3;
  }
  const std::vector<std::string> lines = splitLines(data, length);
  if (lines.empty() || withoutTrailingBlanks(lines[0]) != "JASC-PAL") {
    return failWith(problem, "line 1: JASC-PAL expected");
  }
  if (lines.size() < 2 || withoutTrailingBlanks(lines[1]) != "0100") return failWith(problem, "line 2: 0100 expected");
  int count = 0;
  size_t at = 0;
  if (lines.size() < 3 || !readNumber(lines[2], at, kMaxColours, count) || count < 1 ||
      at != withoutTrailingBlanks(lines[2]).size()) {
    return failWith(problem, "line 3: a colour count of 1 to 256 expected");
  }
  colours.fill(0);
  for (int i = 0; i < count; ++i) {
    const size_t number = static_cast<size_t>(3 + i);
    if (number >= lines.size()) return failWith(problem, format("%d colours declared, %d found", count, i));
    const std::string line = withoutTrailingBlanks(lines[number]);
    if (!readColour(line, at, &colours[static_cast<size_t>(3 * i)]) || at != line.size()) {
      return failWith(problem, format("line %zu: a colour R G B of 0 to 255 expected", number + 1));
    }
  }
  for (size_t number = static_cast<size_t>(3 + count); number < lines.size(); ++number) {
    if (!allBlank(lines[number])) {
      return failWith(problem, format("line %zu: more than the %d colours declared", number + 1, count));
    }
  }
  return true;
}

bool startsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

bool parseGimp(const uint8_t* data, size_t length, PaletteColours& colours, std::string& problem) {
  const std::vector<std::string> lines = splitLines(data, length);
  if (lines.empty() || withoutTrailingBlanks(lines[0]) != "GIMP Palette") {
    return failWith(problem, "line 1: GIMP Palette expected");
  }
  colours.fill(0);
  int count = 0;
  for (size_t number = 1; number < lines.size(); ++number) {
    const std::string& line = lines[number];
    size_t at = 0;
    skipBlanks(line, at);
    if (at == line.size() || line[at] == '#') continue;
    if (count == 0 && startsWith(line, "Name:")) continue;
    if (count == 0 && startsWith(line, "Columns:")) {
      at = 8;
      skipBlanks(line, at);
      int columns = 0;
      if (!readNumber(line, at, kMaxColours, columns) || at != withoutTrailingBlanks(line).size()) {
        return failWith(problem, format("line %zu: Columns: 0 to 256 expected", number + 1));
      }
      continue;
    }
    uint8_t rgb[3];
    if (!readColour(line, at, rgb) || (at < line.size() && !isBlank(line[at]))) {
      return failWith(problem, format("line %zu: a colour R G B of 0 to 255 expected", number + 1));
    }
    if (count == kMaxColours) return failWith(problem, format("line %zu: more than 256 colours", number + 1));
    std::copy(rgb, rgb + 3, colours.begin() + 3 * count);
    ++count;
  }
  if (count == 0) return failWith(problem, "no colours");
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
                      std::string& problem) {
  switch (kind) {
    case PaletteFileKind::Act:
      return parseAct(data, length, colours, problem);
    case PaletteFileKind::JascPal:
      return parseJascPal(data, length, colours, problem);
    case PaletteFileKind::Gimp:
      return parseGimp(data, length, colours, problem);
  }
  return false;
}

std::string notAPaletteFileLine(const std::string& name, const std::string& problem) {
  return name + ": not a palette file (" + problem + ")";
}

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
      for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';
      }
      append(bytes, "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n");
      for (size_t i = 0; i < 256; ++i) {
        append(bytes, format("%3d %3d %3d\tIndex %zu\n", colours[3 * i], colours[3 * i + 1], colours[3 * i + 2], i));
      }
      break;
    }
  }
  return bytes;
}

}  // namespace celbind
