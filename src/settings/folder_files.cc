#include "settings/folder_files.h"

#include <cctype>

namespace celbind {

bool isFolderSettingsFile(const std::string& fileName) {
  std::string lower = fileName;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name :
       {kAxesFileName, kGroupsFileName, kTimingFileName, kActPaletteFileName, kGimpPaletteFileName}) {
    if (lower == name) return true;
  }
  return false;
}

}  // namespace celbind
