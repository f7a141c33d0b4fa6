#ifndef CELBIND_STUDIO_PAGE_AXES_H_
#define CELBIND_STUDIO_PAGE_AXES_H_

#include <string>
#include <vector>

#include "studio/studio_build.h"

namespace celbind {

// The axes the page sends (its CSV, "group,image,x,y" and the stored
// image's width and height, as the archive
// stores them: moved by a crop) as the folder's axes.csv: "name,x,y" rows
// in the frames' own coordinates, which any build option keeps, one for
// each frame whose axis is not the one the axis rule gives it. A sprite the
// page does not name keeps the axis of the last build. Returns "" or why
// the page's CSV is refused (with its line).
std::string folderAxesFromPage(const std::string& pageCsv, const std::vector<BuiltSprite>& sprites,
                               std::string& axesFile);

}  // namespace celbind

#endif  // CELBIND_STUDIO_PAGE_AXES_H_
