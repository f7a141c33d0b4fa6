#include "settings/folder_files.h"

#include "common/ascii_case.h"

namespace celbind {

bool isFolderSettingsFile(const std::string& fileName) {
  const std::string lower = asciiLowered(fileName);
  for (const char* name :
       {kAxesFileName, kGroupsFileName, kTimingFileName, kActPaletteFileName, kGimpPaletteFileName}) {
    if (lower == name) return true;
  }
  return false;
}

}  // namespace celbind
