#ifndef CELBIND_ARTIN_SLICED_SETTINGS_H_
#define CELBIND_ARTIN_SLICED_SETTINGS_H_

// What a sheet's data say beyond the frames' pixels, as the files kept
// beside the frames: the actions' names as a groups file (numbered in the
// order they first appear in the sheet, the artist's order), and the
// frames' durations and the tags' directions as a timing file.

#include <string>
#include <vector>

#include "artin/sprite_sheet_data.h"
#include "settings/frame_timing.h"
#include "settings/group_names.h"

namespace celbind {

// `names` are the frames' file names as written (slicedFrameNames plus
// the extension). Returns "" or, when some action cannot be named in a
// groups file, why none is written (`groups` then empty).
std::string slicedGroups(const std::vector<std::string>& names, GroupNames& groups);

// A group whose frames all show for one time gets one row for them all;
// otherwise each frame with a duration its own row. A tag's direction other
// than forward goes on its group's row. No row for a frame without a
// duration or with 0.
FrameTiming slicedTiming(const SheetData& data, const std::vector<std::string>& names);

}  // namespace celbind

#endif  // CELBIND_ARTIN_SLICED_SETTINGS_H_
