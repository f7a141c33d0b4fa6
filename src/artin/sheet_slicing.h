#ifndef CELBIND_ARTIN_SHEET_SLICING_H_
#define CELBIND_ARTIN_SHEET_SLICING_H_

// Frames cut out of a sprite sheet and put back on their own canvases.

#include <cstdint>
#include <string>
#include <vector>

#include "artin/sprite_sheet_data.h"

namespace celbind {

struct SheetPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, row by row
};

// The frame on a transparent canvas of its source size, at its place there.
// A rotated frame lies in the sheet turned a quarter clockwise (its first
// column is the sheet region's top row, read from the bottom up); it is
// turned back a quarter counter-clockwise.
void restoreFrame(const SheetPixels& sheet, const SheetFrame& frame, std::vector<uint8_t>& canvas);

// The file name (without extension) each frame is written as: in a tag,
// "TAG_N", N counting from 0 within the tag (the first tag that holds the
// frame); otherwise its own name without extension, every character other
// than letters, digits, blank, '_', '-' and '.' made '_'.
std::vector<std::string> slicedFrameNames(const SheetData& data);

// The canvas point each frame's axis is at, from the slices' pivots (the
// first slice with a key for the frame), else from the frame's own pivot;
// `has` false where none gives one.
struct FrameAxis {
  bool has = false;
  int32_t x = 0, y = 0;
};
std::vector<FrameAxis> pivotAxes(const SheetData& data);

// The cells of cellW x cellH, row by row, the first `count` (0: all),
// less those without a pixel of alpha above 0, as untrimmed frames named
// "BASE_N" (N from 0 among those kept). The cells are looked at only
// until one more than kMaxSheetFrames is kept, enough to refuse them.
SheetData gridFrames(const SheetPixels& sheet, int32_t cellW, int32_t cellH, int64_t count,
                     const std::string& base);

}  // namespace celbind

#endif  // CELBIND_ARTIN_SHEET_SLICING_H_
