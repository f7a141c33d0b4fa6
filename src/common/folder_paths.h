#ifndef CELBIND_COMMON_FOLDER_PATHS_H_
#define CELBIND_COMMON_FOLDER_PATHS_H_

#include <string>

namespace celbind {

// A name in a folder, joined with the separator the folder is spelt with
// (its last one; '/' where it has none, which every system takes), so that
// a folder given with backslashes goes on with backslashes: frames\walk1.pcx,
// never frames\/walk1.pcx. A folder that ends in a separator, or a drive
// alone ("C:", the current folder of drive C), takes the name as it is.
std::string joinPath(const std::string& folder, const std::string& name);

// Makes a folder and those above it that are missing. Returns "" or why not,
// in the system's words ("cannot create the folder NAME: REASON"); a name
// already there that is no folder is refused.
std::string makeFolders(const std::string& folder);

}  // namespace celbind

#endif  // CELBIND_COMMON_FOLDER_PATHS_H_
