#include "image/pcx_check.h"

#include "common/coding.h"

namespace celbind {
namespace {

constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kRleEncoding = 1;
constexpr uint8_t kBitsPerPlane = 8;
constexpr uint8_t kRunFlags = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;

PcxFault checkHeader(const uint8_t* file, size_t length, PcxLayout& layout) {
  if (length < kPcxHeaderBytes) return PcxFault::kShortHeader;
  if (file[0] != kManufacturer || file[2] != kRleEncoding) return PcxFault::kNotRlePcx;
  const uint8_t bitsPerPixel = file[3], planes = file[65];
  if (!PcxLayout::isKnownKind(bitsPerPixel, planes)) return PcxFault::kUnsupportedFormat;
  int32_t xMin = decodeFixed16(file + 4), yMin = decodeFixed16(file + 6);
  int32_t xMax = decodeFixed16(file + 8), yMax = decodeFixed16(file + 10);
  if (xMax < xMin || yMax < yMin) return PcxFault::kInvertedWindow;
  int32_t width = xMax - xMin + 1, height = yMax - yMin + 1;
  if (width > kMaxPcxSide || height > kMaxPcxSide ||
      int64_t{width} * height > kMaxPcxPixels) {
    return PcxFault::kTooLarge;
  }
  // Each plane's line holds the width's bits, rounded up to whole bytes.
  int32_t bytesPerLine = decodeFixed16(file + 66);
  if (bytesPerLine < (int64_t{width} * bitsPerPixel + 7) / 8) return PcxFault::kShortLines;
  layout = PcxLayout{width, height, planes, bytesPerLine, 0, bitsPerPixel};
  return PcxFault::kNone;
}

}  // namespace

bool PcxLayout::isKnownKind(int32_t bitsPerPixel, int32_t planes) {
  if (bitsPerPixel == kBitsPerPlane) return planes == 1 || planes == 3 || planes == 4;
  if (planes == 1) return bitsPerPixel == 1 || bitsPerPixel == 2 || bitsPerPixel == 4;
  return bitsPerPixel == 1 && planes == 4;
}

bool hasPcxHeader(const uint8_t* file, size_t length) {
  return length >= kPcxHeaderBytes && file[0] == kManufacturer && file[2] == kRleEncoding;
}

bool isPcxWithoutPalette(const uint8_t* file, size_t length) {
  return hasPcxHeader(file, length) && !(file[3] == kBitsPerPlane && file[65] == 1);
}

namespace {

// Walks the run-length data from the end of the header to `end` exactly as
// the decoder reads them: every scanline (all planes) must be complete
// before `end`, and no run may reach into the next scanline, which the
// decoder would silently cut.
PcxFault checkRuns(const uint8_t* file, size_t end, PcxLayout& layout) {
  const int64_t scanlineBytes = int64_t{layout.bytesPerLine} * layout.planes;
  size_t position = kPcxHeaderBytes;
  for (int32_t y = 0; y < layout.height; ++y) {
    int64_t remaining = scanlineBytes;
    while (remaining > 0) {
      if (position >= end) return PcxFault::kBadRle;
      // Runs and literals come mixed in no pattern a branch could guess;
      // both are counted by selection rather than by a branch.
      const uint8_t code = file[position];
      const int64_t run = (code & kRunFlags) == kRunFlags;  // 1 or 0
      const int64_t count = 1 + run * ((code & kRunCountMask) - 1);
      position += static_cast<size_t>(1 + run);
      if (count > remaining) return PcxFault::kBadRle;
      remaining -= count;
    }
  }
  // The last run's value byte must lie inside the data too.
  if (position > end) return PcxFault::kBadRle;
  layout.dataEnd = position;
  return PcxFault::kNone;
}

}  // namespace

PcxFault checkPcx(const uint8_t* file, size_t length, PcxLayout& layout) {
  PcxLayout header;
  PcxFault fault = checkHeader(file, length, header);
  if (fault != PcxFault::kNone) return fault;
  size_t dataEnd = length;
  if (header.isEightBit()) {
    // The palette trailer is the file's last 769 bytes; the image data must
    // end before it, so the palette the crop keeps is never pixel data.
    const size_t trailer = kPcxPaletteBytes + 1;
    if (length < kPcxHeaderBytes + trailer || file[length - trailer] != kPcxPaletteMarker) {
      return PcxFault::kMissingPalette;
    }
    dataEnd = length - trailer;
  }
  fault = checkRuns(file, dataEnd, header);
  if (fault == PcxFault::kNone) layout = header;
  return fault;
}

const char* pcxFaultWords(PcxFault fault) {
  switch (fault) {
    case PcxFault::kShortHeader:
    case PcxFault::kNotRlePcx:
      return "not PCX";
    case PcxFault::kUnsupportedFormat:
      return "unsupported";
    case PcxFault::kInvertedWindow:
    case PcxFault::kShortLines:
      return "bad header";
    case PcxFault::kTooLarge:
      return "too large";
    case PcxFault::kMissingPalette:
      return "no palette";
    case PcxFault::kBadRle:
      return "bad data";
    case PcxFault::kNone:
      break;
  }
  return "";
}

}  // namespace celbind
