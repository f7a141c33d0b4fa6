// Feeds arbitrary bytes to what brings art in: the first byte chooses the
// sheet data parser (the rest as JSON for a 64x64 sheet), the frame
// reader (the rest as a PCX or PNG file) or the readers of the groups and
// timing files kept beside the frames (the rest as both, what they read
// written again and read back the same). Parsed frames must lie in the
// sheet and on their canvases. A PCX frame of a kind without palette is
// held against the project's own PCX decoder, pixel by pixel. Nothing may
// crash, hang or leak.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "artin/frame_colours.h"
#include "artin/sprite_sheet_data.h"
#include "image/pcx_check.h"
#include "settings/frame_timing.h"
#include "settings/group_names.h"
#include "testing/pcx_codec.h"

namespace {

constexpr int32_t kSheetSide = 64;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "artin_fuzzer: %s\n", what);
  std::abort();
}

void checkSheetData(const uint8_t* data, size_t size) {
  celbind::SheetData sheet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string fault = celbind::parseSheetData("f.json", text, kSheetSide, kSheetSide, sheet);
  if (!fault.empty()) {
    require(fault.rfind("f.json", 0) == 0 && fault.find('\n') == std::string::npos, "a refusal is one named line");
    return;
  }
  for (const celbind::SheetFrame& frame : sheet.frames) {
    const int64_t spanW = frame.rotated ? frame.frame.h : frame.frame.w;
    const int64_t spanH = frame.rotated ? frame.frame.w : frame.frame.h;
    require(frame.frame.x + spanW <= kSheetSide && frame.frame.y + spanH <= kSheetSide, "frame inside the sheet");
    require(frame.placed.x + int64_t{frame.frame.w} <= frame.canvasW &&
                frame.placed.y + int64_t{frame.frame.h} <= frame.canvasH,
            "frame on its canvas");
  }
}

void checkSettings(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  celbind::GroupNames names;
  std::string fault = celbind::readGroupNames("f.txt", text, names);
  require(fault.empty() || fault.rfind("f.txt:", 0) == 0, "a groups file's refusal names its line");
  if (fault.empty()) {
    celbind::GroupNames again;
    require(celbind::readGroupNames("f.txt", celbind::groupNamesText(names), again).empty() &&
                again.entries.size() == names.entries.size(),
            "a groups file written reads back");
  }
  celbind::FrameTiming timing;
  fault = celbind::readFrameTiming("f.csv", text, timing);
  require(fault.empty() || fault.rfind("f.csv:", 0) == 0, "a timing file's refusal names its line");
  if (!fault.empty()) return;
  celbind::FrameTiming again;
  require(celbind::readFrameTiming("f.csv", celbind::frameTimingText(timing), again).empty() &&
              again.rows.size() == timing.rows.size(),
          "a timing file written reads back");
  celbind::SpriteTiming times;
  fault = celbind::resolveFrameTiming(timing, names.entries.empty() ? nullptr : &names, times);
  require(fault.empty() || fault.rfind("f.csv:", 0) == 0, "a timing file's rows refused by their line");
}

uint32_t expectedColour(const celbind::fixture::PcxImage& image, const uint8_t* header, size_t pixel) {
  const uint8_t* planes = &image.pixels[pixel * static_cast<size_t>(image.planes)];
  if (image.bitsPerPlane == 8) return (uint32_t{planes[0]} << 16) | (uint32_t{planes[1]} << 8) | planes[2];
  unsigned index = 0;
  for (int p = 0; p < image.planes; ++p) index |= static_cast<unsigned>(planes[p]) << (p * image.bitsPerPlane);
  if (image.bitsPerPlane == 1 && image.planes == 1) return index ? 0xFFFFFF : 0;
  const uint8_t* rgb = header + 16 + 3 * index;
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

void checkFrame(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  celbind::TransparencyRule rule;
  rule.alphaThreshold = 128;
  celbind::FrameColours frame;
  if (!celbind::readFrameColours(bytes, rule, frame).empty()) return;
  require(frame.pixels.size() == static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height),
          "a colour for every pixel");
  celbind::PcxLayout layout;
  if (celbind::checkPcx(data, size, layout) != celbind::PcxFault::kNone || layout.bitsPerPixel == 8) {
    if (!(layout.bitsPerPixel == 8 && layout.planes == 4)) return;
  }
  celbind::fixture::PcxImage reference;
  require(celbind::fixture::decodePcx(data, size, &reference), "the reference decoder reads the file");
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t want = expectedColour(reference, data, i);
    const bool clear = reference.bitsPerPlane == 8 && reference.pixels[i * 4 + 3] < 128;
    require(frame.pixels[i] == (clear ? celbind::kTransparent : want), "the colour the reference decoder gives");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] & 1) {
    checkSheetData(data + 1, size - 1);
  } else if (data[0] & 2) {
    checkSettings(data + 1, size - 1);
  } else {
    checkFrame(data + 1, size - 1);
  }
  return 0;
}
