#ifndef CELBIND_PICTURES_SHEET_COMMAND_H_
#define CELBIND_PICTURES_SHEET_COMMAND_H_

// celbind-inspect sheet [--force] [--scale N] [--groups FILE] ARCHIVE OUT.png: a contact
// sheet of the archive as a PNG picture, continued in OUT-1.png, OUT-2.png,
// ... when it is taller than one picture may be; rows headed by the
// groups' names when a groups file names them.

#include <ostream>
#include <string>
#include <vector>

#include "common/command_line.h"

namespace celbind {

inline constexpr char kSheetUsage[] = "usage: celbind-inspect sheet [--force] [--scale N] [--groups FILE] ARCHIVE OUT.png\n";

// `line` is the parsed command line. Returns the exit status: 0 written, 2 bad
// usage or a file that cannot be read or written.
int runSheet(const ParsedCommand& line, std::ostream& out, std::ostream& err);

// The file of each part: OUT itself, then OUT-1.png, OUT-2.png, ...
std::string sheetPartName(const std::string& out, size_t part);

}  // namespace celbind

#endif  // CELBIND_PICTURES_SHEET_COMMAND_H_
