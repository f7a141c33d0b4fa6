#ifndef CELBIND_ARCHIVE_ARCHIVE_LOADING_H_
#define CELBIND_ARCHIVE_ARCHIVE_LOADING_H_

#include <ostream>
#include <string>

#include "archive/archive_reader.h"

namespace celbind {

// Opens an archive for one of celbind-inspect's commands. False, with one
// line on `err`, when the file cannot be read or is neither an archive nor
// the placeholder of an unfinished one.
bool loadArchive(const std::string& path, ArchiveContents& archive, std::ostream& err,
                 ChainWalk walk = ChainWalk::AtLoad);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_LOADING_H_
