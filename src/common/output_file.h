#ifndef CELBIND_COMMON_OUTPUT_FILE_H_
#define CELBIND_COMMON_OUTPUT_FILE_H_

// The files celbind-inspect's commands write from an archive: which names
// may be written, and each file made anew under its name.

#include <string>
#include <vector>

#include "common/platform_files.h"

namespace celbind {

// What an existing name holds, as far as replacing it goes: only a regular
// file, or a symbolic link to one, ever gives way. A link to a pipe or a
// device (/dev/stdout is one) is never removed: whoever made it meant the
// name to lead there.
enum class ExistingName { None, Replaceable, NotRegular, LinkToNotRegular };
ExistingName existingName(const std::string& name);

// The name that stands for standard output elsewhere. An output is always a
// file, so "-" is refused rather than made a file of that name.
inline constexpr const char* kStandardOutputName = "-";

// Before anything is written, whether the names may not be written, with the
// one line that says why in `error`: a name that is the archive itself
// (written over, the archive would be destroyed while it is read); a name
// that is neither a regular file nor a link to one (a folder, a pipe, a
// device, a link to one of them), as it is never replaced; without `force`
// any other name already there; and "-", which is no file.
bool outputRefused(const std::string& archive, const std::vector<std::string>& names, bool force,
                   std::string& error);

// Makes `file` anew under `name` (see NewFile: with `force` an existing file
// or link gives way, never written through). False with the line that says
// why in `error`.
bool createOutput(NewFile& file, const std::string& name, bool force, std::string& error);

// Writes `bytes` as a new file under `name`, whole or not at all.
bool writeOutput(const std::string& name, const std::vector<uint8_t>& bytes, bool force, std::string& error);

}  // namespace celbind

#endif  // CELBIND_COMMON_OUTPUT_FILE_H_
