#ifndef CELBIND_PICTURES_SHEET_PICTURE_H_
#define CELBIND_PICTURES_SHEET_PICTURE_H_

// Drawing a contact sheet one band of pixel rows at a time: the title, a
// line of cells, each cell's image, marks and labels.

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/sheet_layout.h"
#include "settings/group_names.h"
#include "pictures/sheet_sprites.h"

namespace celbind {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// The colours the sheet is drawn in.
namespace sheet_colours {
inline constexpr Rgb kBackground{40, 42, 48};
inline constexpr Rgb kCell{66, 69, 78};
inline constexpr Rgb kCheckLight{255, 255, 255};  // where index 0 lies
inline constexpr Rgb kCheckDark{208, 208, 208};
inline constexpr Rgb kFrame{80, 170, 255};  // round the image's own rectangle
inline constexpr Rgb kCross{255, 0, 255};   // the axis
inline constexpr Rgb kCrossEdge{0, 0, 0};
inline constexpr Rgb kText{232, 232, 232};
inline constexpr Rgb kLink{255, 200, 80};
inline constexpr Rgb kTrouble{255, 120, 120};
inline constexpr Rgb kWarning{255, 140, 0};  // the label of a sprite a game cannot tell from an earlier one
inline constexpr Rgb kHeading{150, 200, 255};
}  // namespace sheet_colours

// Checker squares at index 0, in sheet pixels.
inline constexpr int32_t kCheckerSquare = 8;

// RGB pixel rows of the sheet's full width.
class SheetBand {
 public:
  SheetBand(int32_t width, int32_t height);
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const uint8_t* row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_ * 3; }

  // Both clip to the band.
  void fill(int32_t x, int32_t y, int32_t width, int32_t height, Rgb colour);
  void put(int32_t x, int32_t y, Rgb colour);
  // One line of text with its top-left at x, y, cut at `maxWidth` pixels.
  void text(int32_t x, int32_t y, const std::string& text, Rgb colour, int32_t maxWidth);

 private:
  uint8_t* at(int32_t x, int32_t y) { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 3; }

  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> pixels_;
};

// Draws the cell of `sprite` with its top-left at x, y of the band.
// `picture` is null when the cell cannot show an image.
void drawCell(SheetBand& band, int32_t x, int32_t y, const SheetRow& row, const SheetSprite& sprite,
              const SpritePicture* picture);

// The group's heading over the first line of its row: "group 3", or
// "walk, group 3" when `names` (which may be null) names it.
std::string rowHeading(const SheetRow& row, const GroupNames* names);

}  // namespace celbind

#endif  // CELBIND_PICTURES_SHEET_PICTURE_H_
