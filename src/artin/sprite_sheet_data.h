#ifndef CELBIND_ARTIN_SPRITE_SHEET_DATA_H_
#define CELBIND_ARTIN_SPRITE_SHEET_DATA_H_

// The JSON data drawing programs and packers write beside a sprite sheet:
// where each frame lies in the sheet and on its own canvas, the tags that
// name runs of frames, and the slices whose keys carry a pivot. Both the
// hash form ("frames" an object keyed by name) and the array form ("frames"
// a list, each with "filename") are read.

#include <cstdint>
#include <string>
#include <vector>

#include "settings/frame_timing.h"

namespace celbind {

struct SheetRect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};

struct SheetFrame {
  std::string name;     // the key or "filename"
  std::string field;    // how the lines name it: frames[2] or frames."walk 0"
  SheetRect frame;      // the frame's size as drawn, at its place in the sheet
  bool rotated = false; // stored turned a quarter clockwise: w x h drawn, h x w in the sheet
  SheetRect placed;     // spriteSourceSize: its place on the canvas
  int32_t canvasW = 0, canvasH = 0;  // sourceSize
  int32_t duration = -1;             // milliseconds, at most kMaxFrameMs; -1 when not given
  // A packer's "pivot" (0 to 1 of the canvas each way), as a canvas point.
  bool hasPivot = false;
  int32_t pivotX = 0, pivotY = 0;
};

struct SheetTag {
  std::string name;
  int32_t from = 0, to = 0;  // frame numbers, both included
  PlayDirection direction = PlayDirection::Forward;
};

// A pivot from a slice key: from frame `from` on, until the next key.
struct SheetPivot {
  int32_t from = 0;
  int32_t x = 0, y = 0;  // on the canvas: the key's bounds' corner plus its pivot
};

struct SheetData {
  std::string image;  // meta.image: the sheet's file name as the data give it; "" when not given
  std::vector<SheetFrame> frames;
  std::vector<SheetTag> tags;
  std::vector<std::vector<SheetPivot>> slicePivots;  // each slice's keys with a pivot, in frame order
};

// No sheet's data comes near this; a larger file is refused unread.
inline constexpr int64_t kMaxSheetDataBytes = int64_t{16} << 20;
// Objects and lists within each other: the forms above need five.
inline constexpr int kMaxSheetDataDepth = 16;
inline constexpr size_t kMaxSheetFrames = 65536;
// The frames' canvases together: what slice writes, pixel by pixel. 65,536
// frames of 128 x 128 fit; more is refused before a pixel is written, as
// it would take hours.
inline constexpr int64_t kMaxSheetCanvasPixels = int64_t{1} << 30;

// Parses `text` (the file `name`) for a sheet of sheetW x sheetH. Returns ""
// or the one line that refuses it, naming the file and the field: JSON that
// does not parse or nests too deep, a key given twice in one object, a
// missing field, a number that is not a whole number or out of its range, a
// frame outside the sheet or off its canvas, a canvas over the frame limits,
// canvases over kMaxSheetCanvasPixels in all, a tag outside the frames, a
// meta.size other than the sheet's, a pivot whose axis is out of range.
std::string parseSheetData(const std::string& name, const std::string& text, int32_t sheetW, int32_t sheetH,
                           SheetData& data);

}  // namespace celbind

#endif  // CELBIND_ARTIN_SPRITE_SHEET_DATA_H_
