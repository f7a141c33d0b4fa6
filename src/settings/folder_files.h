#ifndef CELBIND_SETTINGS_FOLDER_FILES_H_
#define CELBIND_SETTINGS_FOLDER_FILES_H_

// The files a character's folder holds beside its frames, by the names
// slice and unify write and new, the page and the studio read.

#include <string>

namespace celbind {

inline constexpr char kAxesFileName[] = "axes.csv";
inline constexpr char kGroupsFileName[] = "groups.txt";
inline constexpr char kTimingFileName[] = "timing.csv";
inline constexpr char kActPaletteFileName[] = "palette.act";
inline constexpr char kGimpPaletteFileName[] = "palette.gpl";

// Whether the name is one of those files (letters in either case, as a
// Windows folder finds them): part of the folder, never a frame.
bool isFolderSettingsFile(const std::string& fileName);

}  // namespace celbind

#endif  // CELBIND_SETTINGS_FOLDER_FILES_H_
