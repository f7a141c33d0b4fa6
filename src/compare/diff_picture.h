#ifndef CELBIND_COMPARE_DIFF_PICTURE_H_
#define CELBIND_COMPARE_DIFF_PICTURE_H_

// diff --picture: a PNG picture of each changed sprite, the old and the new
// side by side in cells of the contact sheet, aligned on the axis, and a
// third cell marking the positions whose colour changed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "compare/sprite_difference.h"
#include "compare/sprite_matching.h"
#include "pictures/sheet_picture.h"

namespace celbind {

// The third cell's colours: a changed position, and one drawn alike.
namespace diff_colours {
inline constexpr Rgb kChanged{255, 40, 40};
inline constexpr Rgb kAlike{110, 110, 120};
}  // namespace diff_colours

struct DiffPictureReport {
  int32_t width = 0;
  int32_t height = 0;
  size_t drawn = 0;  // of the sprites asked for: fewer when the picture would be too tall
};

// Writes the picture of `pairs` under `name` (checked beforehand with
// outputRefused). False with the line that says why in `error`.
bool writeDiffPicture(const ComparedArchive& olds, const ComparedArchive& news, const std::vector<SpriteMatch>& pairs,
                      const std::string& name, bool force, DiffPictureReport& report, std::string& error);

}  // namespace celbind

#endif  // CELBIND_COMPARE_DIFF_PICTURE_H_
