#include "artin/sheet_slicing.h"

#include <algorithm>
#include <cstring>

#include "common/format.h"

namespace celbind {

namespace {

const uint8_t* sheetPixel(const SheetPixels& sheet, int32_t x, int32_t y) {
  return sheet.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(sheet.width) + static_cast<size_t>(x)) * 4;
}

// Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores. "..a/b " gives
// "a_b"; a name of nothing but dots and blanks gives "".
std::string safeName(const std::string& name) {
  std::string safe;
  for (const char c : name) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '_' || c == '-' || c == '.';
    safe += kept ? c : '_';
  }
  // No hidden files, no blanks at either end.
  const size_t first = safe.find_first_not_of(". ");
  const size_t last = safe.find_last_not_of(' ');
  return first == std::string::npos ? "" : safe.substr(first, last - first + 1);
}

std::string withoutExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  // A dot counts only inside the last component and not as its first character: "run/a.png" gives
  // "run/a", while "v1.2/walk" and "run/.x" stay whole.
  const bool hasExtension = dot != std::string::npos && dot != 0 && (slash == std::string::npos || dot > slash + 1);
  return hasExtension ? name.substr(0, dot) : name;
}

bool cellIsEmpty(const SheetPixels& sheet, int32_t left, int32_t top, int32_t w, int32_t h) {
  for (int32_t y = top; y < top + h; ++y) {
    const uint8_t* pixel = sheetPixel(sheet, left, y);
    for (int32_t x = 0; x < w; ++x, pixel += 4) {
      if (pixel[3] != 0) return false;
    }
  }
  return true;
}

}  // namespace

void restoreFrame(const SheetPixels& sheet, const SheetFrame& frame, std::vector<uint8_t>& canvas) {
  const size_t canvasW = static_cast<size_t>(frame.canvasW);
  // Clears the whole canvas, so a buffer reused from the previous frame leaves no pixels around
  // this one.
  canvas.assign(canvasW * static_cast<size_t>(frame.canvasH) * 4, 0);
  // The size as drawn, before any turning: a rotated frame covers h columns and w rows of the
  // sheet.
  const int32_t w = frame.frame.w, h = frame.frame.h;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* out = canvas.data() + ((static_cast<size_t>(frame.placed.y + y)) * canvasW +
                                    static_cast<size_t>(frame.placed.x)) * 4;
    if (!frame.rotated) {
      std::memcpy(out, sheetPixel(sheet, frame.frame.x, frame.frame.y + y), static_cast<size_t>(w) * 4);
      continue;
    }
    // Drawn pixel (x, y) sits in the sheet region at (h - 1 - y, x).
    for (int32_t x = 0; x < w; ++x, out += 4) {
      // For w 3 and h 2, drawn pixel (0, 0) comes from (1, 0) of the region and (2, 1) from (0,
      // 2). Neighbours in a drawn row lie in different sheet rows, hence the copy pixel by pixel.
      std::memcpy(out, sheetPixel(sheet, frame.frame.x + h - 1 - y, frame.frame.y + x), 4);
    }
  }
}

std::vector<std::string> slicedFrameNames(const SheetData& data) {
  std::vector<std::string> names(data.frames.size());
  std::vector<bool> named(data.frames.size(), false);
  for (const SheetTag& tag : data.tags) {
    for (int32_t f = tag.from; f <= tag.to; ++f) {
      // The first tag keeps the frame, but numbering does not close up: if a tag over frames 5 and
      // 6 finds 5 taken, frame 6 still gets "_1".
      if (named[static_cast<size_t>(f)]) continue;
      named[static_cast<size_t>(f)] = true;
      names[static_cast<size_t>(f)] = safeName(tag.name + format("_%d", f - tag.from));
    }
  }
  for (size_t f = 0; f < names.size(); ++f) {
    if (!named[f]) names[f] = safeName(withoutExtension(data.frames[f].name));
    // Can be reached only by a frame's own name, since a tag name ends in its number. Names may
    // still repeat; refusedOutputs turns those down.
    if (names[f].empty()) names[f] = format("frame_%zu", f);
  }
  return names;
}

std::vector<FrameAxis> pivotAxes(const SheetData& data) {
  std::vector<FrameAxis> axes(data.frames.size());
  for (const std::vector<SheetPivot>& keys : data.slicePivots) {
    for (size_t k = 0; k < keys.size(); ++k) {
      const int32_t end = k + 1 < keys.size() ? keys[k + 1].from : static_cast<int32_t>(axes.size());
      for (int32_t f = keys[k].from; f < end; ++f) {
        FrameAxis& axis = axes[static_cast<size_t>(f)];
        if (!axis.has) axis = {true, keys[k].x, keys[k].y};
      }
    }
  }
  // A packer's pivot of the frame itself, where no slice gives one.
  for (size_t f = 0; f < axes.size(); ++f) {
    const SheetFrame& frame = data.frames[f];
    if (!axes[f].has && frame.hasPivot) axes[f] = {true, frame.pivotX, frame.pivotY};
  }
  return axes;
}

SheetData gridFrames(const SheetPixels& sheet, int32_t cellW, int32_t cellH, int64_t count,
                     const std::string& base) {
  SheetData data;
  int64_t cell = 0;
  for (int32_t top = 0; top + cellH <= sheet.height; top += cellH) {
    for (int32_t left = 0; left + cellW <= sheet.width; left += cellW, ++cell) {
      if (count != 0 && cell >= count) return data;
      if (data.frames.size() > kMaxSheetFrames) return data;
      if (cellIsEmpty(sheet, left, top, cellW, cellH)) continue;
      SheetFrame frame;
      frame.name = base + format("_%zu", data.frames.size());
      frame.frame = {left, top, cellW, cellH};
      frame.placed = {0, 0, cellW, cellH};
      frame.canvasW = cellW;
      frame.canvasH = cellH;
      data.frames.push_back(frame);
    }
  }
  return data;
}

}  // namespace celbind
