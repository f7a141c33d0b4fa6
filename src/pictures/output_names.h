#ifndef CELBIND_PICTURES_OUTPUT_NAMES_H_
#define CELBIND_PICTURES_OUTPUT_NAMES_H_

// The checks a picture or page made from an archive passes before its file
// is written: a name already there, and a name that is the archive itself.

#include <string>
#include <vector>

namespace celbind {

// Without --force any name already there is refused; with it, only a name
// that is neither a regular file nor a link (a folder, a pipe, a device),
// as it is never replaced. True, with `error` set, when one is refused.
bool refuseExisting(const std::vector<std::string>& names, bool force, std::string& error);

// Whether one of `names` is the archive itself (under any name): written
// over, it would be destroyed while it is still being read.
bool namesTheArchive(const std::string& archive, const std::vector<std::string>& names, std::string& error);

}  // namespace celbind

#endif  // CELBIND_PICTURES_OUTPUT_NAMES_H_
