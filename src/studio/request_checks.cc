#include "studio/request_checks.h"

#include <cctype>
#include <cstddef>

#include "common/ascii_case.h"
#include "settings/folder_files.h"

namespace celbind {

namespace {


bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool hostAllowed(const std::string& host, int port) {
  const std::string suffix = ":" + std::to_string(port);
  const std::string name = asciiLowered(host);
  for (const char* allowed : {"127.0.0.1", "localhost", "[::1]"}) {
    if (name == allowed + suffix) return true;
  }
  return false;
}

bool originAllowed(const std::string& origin, int port) {
  const std::string scheme = "http://";
  return origin.compare(0, scheme.size(), scheme) == 0 && hostAllowed(origin.substr(scheme.size()), port);
}

bool tokenMatches(const std::string& given, const std::string& token) {
  if (given.size() != token.size() || token.empty()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return difference == 0;
}

bool targetAllowed(const std::string& target) {
  const std::string path = asciiLowered(target.substr(0, target.find('?')));
  if (path.empty() || path[0] != '/' || (path.size() > 1 && path[1] == '/')) return false;
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  // Every percent sign in the path: its few addresses need none, and
  // %2e, %2f, %5c, %00 and %25 (a percent encoded again) are the ways out.
  if (path.find('%') != std::string::npos) return false;
  if (path.find("..") != std::string::npos) return false;
  for (const unsigned char c : path) {
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

bool settingsName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name[0] == '.' || name.find("..") != std::string::npos) return false;
  for (const unsigned char c : name) {
    const bool plain = std::isalnum(c) || c == '.' || c == '-' || c == '_';
    if (!plain) return false;
  }
  const std::string lower = asciiLowered(name);
  if (lower == kAxesFileName || lower == kGroupsFileName || lower == kTimingFileName) return true;
  return endsWith(lower, ".act") || endsWith(lower, ".pal") || endsWith(lower, ".gpl");
}

}  // namespace celbind
