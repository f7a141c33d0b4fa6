#ifndef CELBIND_PICTURES_SHEET_LAYOUT_H_
#define CELBIND_PICTURES_SHEET_LAYOUT_H_

// Where everything of a contact sheet goes: one row of equal cells per
// group, every sprite placed so that its axis falls on the same spot of its
// cell, rows wrapped at the widest line a sheet may have, and the sheet cut
// into parts no taller than one picture may be. Pure arithmetic on sizes;
// nothing is decoded or drawn here.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

inline constexpr int32_t kSheetMaxWidth = 8192;
inline constexpr int32_t kSheetMaxPartHeight = 32768;
// A band of cells is drawn whole in memory: at the widest sheet this keeps
// it to 8192 x 2048 RGB pixels (48 MiB).
inline constexpr int32_t kSheetMaxCellHeight = 2048;
inline constexpr int32_t kSheetMinScale = 1;
inline constexpr int32_t kSheetMaxScale = 8;
// Without --scale: this scale while the sheet stays narrower than
// kSheetWideAtDefault, else 1.
inline constexpr int32_t kSheetDefaultScale = 2;
inline constexpr int32_t kSheetWideAtDefault = 4096;

// What the layout needs to know of one sprite.
struct SheetSprite {
  int32_t number = 0;  // in the archive's chain
  int16_t group = 0;
  int16_t image = 0;
  int16_t axisX = 0;
  int16_t axisY = 0;
  int32_t linkTarget = -1;  // for a linked sprite, the sprite it shows
  bool shown = false;       // an image is drawn in the cell
  int32_t width = 0;        // of that image
  int32_t height = 0;
  std::string problem;  // when not shown: why, in a few words
  int32_t sameNumbersAs = -1;  // an earlier sprite with the same group and image
};

// Sheet pixels per sprite pixel: up / down, one of them 1.
struct CellScale {
  int32_t up = 1;
  int32_t down = 1;
  // Sheet pixels spanned by the first `pixels` sprite pixels.
  int32_t span(int64_t pixels) const { return static_cast<int32_t>(pixels * up / down); }
  // The sprite pixel drawn at sheet pixel `offset`.
  int64_t source(int64_t offset) const { return offset * down / up; }
  std::string text() const;  // "2" or "1/3"
};

struct SheetRow {
  int16_t group = 0;
  std::vector<int32_t> members;  // sprite indices, in cell order
  CellScale scale;
  bool reduced = false;  // drawn below the sheet's scale to fit
  // The row's extents around the axis, in sprite pixels: how far its images
  // reach left of and above the axis pixel.
  int32_t reachLeft = 0;
  int32_t reachTop = 0;
  int32_t cellWidth = 0;
  int32_t cellHeight = 0;
  int32_t anchorX = 0;  // where the axis pixel starts, inside the cell
  int32_t anchorY = 0;
  int32_t labelY = 0;  // first label line, inside the cell
  int32_t cellsPerLine = 1;

  // Inside the cell: where sprite `s`'s image starts.
  int32_t imageX(const SheetSprite& s) const;
  int32_t imageY(const SheetSprite& s) const;
  // The sheet pixels one sprite pixel covers at the axis (at least 1).
  int32_t axisBlock() const { return scale.up > 1 ? scale.up : 1; }
  int32_t crossRadius() const;
};

// A strip of cells: one row, or one wrapped part of it.
struct SheetLine {
  int32_t row = 0;
  int32_t firstMember = 0;  // into the row's members
  int32_t cellCount = 0;
  bool heading = false;  // the first line of its row, under the group's heading
  int32_t y = 0;         // top, inside its part
  int32_t cellsY = 0;    // top of the cells, inside its part
  int32_t height = 0;    // heading included
};

struct SheetPart {
  int32_t firstLine = 0;
  int32_t lineCount = 0;
  int32_t height = 0;
};

struct SheetPlan {
  int32_t scale = 1;
  int32_t width = 0;
  int32_t titleHeight = 0;
  std::vector<SheetRow> rows;
  std::vector<SheetLine> lines;
  std::vector<SheetPart> parts;

  // Left edge of the n-th cell of a line of `row`.
  int32_t cellLeft(const SheetRow& row, int32_t position) const;
};

// Spacing, in sheet pixels.
inline constexpr int32_t kSheetMargin = 8;
inline constexpr int32_t kSheetCellGap = 6;
inline constexpr int32_t kSheetCellPad = 4;

// The two text lines of a cell that cannot show its sprite.
inline constexpr char kCannotShow[] = "cannot show";

// Lays the sprites out. `scale` is 1..8, or 0 for the default rule.
SheetPlan planSheet(const std::vector<SheetSprite>& sprites, int32_t scale);

// One line of cells holding `sprites` in their order, each image placed so
// that its axis falls on the same spot of its cell, at `scale` (1..8) or
// lower where the cells would not fit one line of a sheet: the images of
// one sprite side by side.
SheetRow planSideBySide(const std::vector<SheetSprite>& sprites, int32_t scale);

// The labels under a cell: "group,image", then "-> N" for a linked sprite.
std::string cellLabel(const SheetSprite& sprite);
std::string linkLabel(const SheetSprite& sprite);

}  // namespace celbind

#endif  // CELBIND_PICTURES_SHEET_LAYOUT_H_
