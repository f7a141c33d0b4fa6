#ifndef CELBIND_PICTURES_VIEWER_PAGE_H_
#define CELBIND_PICTURES_VIEWER_PAGE_H_

// celbind-inspect view [--force] [--groups FILE] [--timing FILE] ARCHIVE
// OUT.html: one self-contained HTML
// page that shows the archive in any browser. The page is the one installed
// as share/celbind/viewer.html (made from viewer/ at build time), with the
// archive's bytes inserted as base64 in a data block that never runs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "archive/archive_reader.h"
#include "common/command_line.h"
#include "pictures/shown_settings.h"

namespace celbind {

// The page as the build assembled it (viewer_page_data.cc, generated).
extern const unsigned char kViewerPage[];
extern const size_t kViewerPageSize;

inline constexpr char kViewUsage[] =
    "usage: celbind-inspect view [--force] [--groups FILE] [--timing FILE] ARCHIVE OUT.html\n";
// A larger archive would make a page few browsers open; the installed page
// reads it from the file instead.
inline constexpr int64_t kLargestViewedArchive = int64_t{256} << 20;

// Text made safe inside a double-quoted HTML attribute.
std::string escapeHtmlAttribute(const std::string& text);

// Writes the page with `archive`'s bytes and its shown name, and the
// groups and timing files `settings` holds (null: none), each in a data
// block of its own after the archive's, for the page to read and save
// again. False when the stream fails.
bool writeViewerPage(const ArchiveContents& archive, const std::string& shownName, std::FILE* to,
                     const ShownSettings* settings = nullptr);

// Returns the exit status: 0 written, 2 bad usage or a file that cannot be
// read or written.
int runView(const ParsedCommand& line, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_PICTURES_VIEWER_PAGE_H_
