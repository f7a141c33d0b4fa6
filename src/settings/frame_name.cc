#include "settings/frame_name.h"

#include <cctype>
#include <cstring>
#include <regex>

namespace celbind {

FrameName parseFrameName(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  // A name that is all extension (".walk") keeps it.
  const std::string stem = dot == 0 || dot == std::string::npos ? fileName : fileName.substr(0, dot);
  size_t digits = stem.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(stem[digits - 1]))) --digits;
  FrameName name;
  for (size_t at = digits; at < stem.size(); ++at) {
    // Beyond any 16-bit number, so that a long run is still told too large.
    if (name.image < 99999) name.image = name.image * 10 + (stem[at] - '0');
  }
  size_t end = digits;
  while (end > 0 && std::strchr("_-. ", stem[end - 1]) != nullptr) --end;
  name.action = stem.substr(0, end);
  return name;
}

std::string whyNeverAFrame(const std::string& fileName) {
  if (!fileName.empty() && fileName.back() == '~') return "a backup copy";
  if (fileName.size() > 2 && fileName.compare(0, 2, "._") == 0) return "a Mac's metadata of " + fileName.substr(2);
  return "";
}

std::string copiedFrom(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  const bool extended = dot != 0 && dot != std::string::npos;
  const std::string stem = extended ? fileName.substr(0, dot) : fileName;
  const std::string extension = extended ? fileName.substr(dot) : "";
  // The marks the file managers of the common systems and the browsers add.
  static const std::regex kMarkAfter(
      R"((.*?[^ ])(?: - copy(?: \(\d+\))?| copy(?: \d+)?| ?\(\d+\)|)"
      R"( \((?:copy|another copy|\d+(?:st|nd|rd|th) copy|copy \d+)\)))",
      std::regex::icase);
  static const std::regex kMarkBefore(R"(copy(?: \(\d+\))? of (.+))", std::regex::icase);
  std::smatch match;
  if (std::regex_match(stem, match, kMarkAfter) || std::regex_match(stem, match, kMarkBefore)) {
    return match[1].str() + extension;
  }
  return "";
}

}  // namespace celbind
