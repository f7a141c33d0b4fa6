#ifndef CELBIND_COMPARE_ARCHIVE_DIFF_H_
#define CELBIND_COMPARE_ARCHIVE_DIFF_H_

// What changed between two archives: the header's counts and palette type,
// then every matched sprite, then the sprites added and removed, one line a
// difference, and a closing count.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compare/sprite_difference.h"
#include "compare/sprite_matching.h"

namespace celbind {

struct DiffCounts {
  int64_t headerFields = 0;
  int64_t changed = 0;  // matched sprites with at least one difference
  int64_t added = 0;
  int64_t removed = 0;
  int64_t oldSprites = 0;
  int64_t newSprites = 0;

  bool differ() const { return headerFields + changed + added + removed > 0; }
};

struct ArchiveDiff {
  DiffCounts counts;
  // Matched sprites whose axes or pictures differ, for a picture of them.
  std::vector<SpriteMatch> seen;
};

using DiffLine = std::function<void(const std::string& line)>;

// Each difference goes to `line` as it is found. With `firstOnly` the
// comparison stops at the first difference (all that --brief needs).
ArchiveDiff diffArchives(const ComparedArchive& olds, const ComparedArchive& news, const SpriteMatching& matching,
                         const DiffLine& line, bool firstOnly = false);

// "same: 12 sprites", or "differ: 1 header field, 2 sprites changed, 1 added, 0 removed (12 sprites -> 13)".
std::string closingLine(const DiffCounts& counts);

}  // namespace celbind

#endif  // CELBIND_COMPARE_ARCHIVE_DIFF_H_
