#include "image/pcx_planes.h"

#include <cstring>

namespace celbind {

namespace {

constexpr size_t kHeaderPaletteOffset = 16;
// One bit in one plane is black and white whatever the header says: the
// format's own painting program left that palette empty for such files.
constexpr uint8_t kMonochrome[6] = {0, 0, 0, 255, 255, 255};
constexpr uint8_t kRunFlags = 0xC0;
constexpr uint8_t kRunCountMask = 0x3F;

// Expands the run-length data of one scanline (all planes) into `line`;
// the check has made sure no run crosses its end.
const uint8_t* expandScanline(const uint8_t* data, std::vector<uint8_t>& line) {
  size_t filled = 0;
  while (filled < line.size()) {
    uint8_t code = *data++;
    size_t count = 1;
    if ((code & kRunFlags) == kRunFlags) {
      count = code & kRunCountMask;
      code = *data++;
    }
    std::memset(line.data() + filled, code, count);
    filled += count;
  }
  return data;
}

// Bits `bits` wide at pixel x of a plane line, most significant first.
unsigned sampleAt(const uint8_t* plane, int32_t x, int32_t bits) {
  const int32_t bit = x * bits;
  const int shift = 8 - bits - bit % 8;
  return (plane[bit / 8] >> shift) & ((1u << bits) - 1);
}

}  // namespace

bool isPlanarPcxKind(const PcxLayout& layout) {
  return !(layout.bitsPerPixel == 8 && (layout.planes == 1 || layout.planes == 3));
}

void decodePcxPlanes(const uint8_t* file, const PcxLayout& layout, std::vector<uint8_t>& rgba) {
  const bool monochrome = layout.bitsPerPixel == 1 && layout.planes == 1;
  const uint8_t* headerPalette = monochrome ? kMonochrome : file + kHeaderPaletteOffset;
  const size_t lineBytes = static_cast<size_t>(layout.bytesPerLine);
  std::vector<uint8_t> line(lineBytes * static_cast<size_t>(layout.planes));
  rgba.resize(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height) * 4);
  const uint8_t* data = file + kPcxHeaderBytes;
  uint8_t* out = rgba.data();
  for (int32_t y = 0; y < layout.height; ++y) {
    data = expandScanline(data, line);
    for (int32_t x = 0; x < layout.width; ++x, out += 4) {
      if (layout.bitsPerPixel == 8) {
        for (int32_t plane = 0; plane < 4; ++plane) out[plane] = line[plane * lineBytes + x];
        continue;
      }
      // Each plane gives one bit of the colour's number, the first the lowest.
      unsigned index = 0;
      for (int32_t plane = 0; plane < layout.planes; ++plane) {
        index |= sampleAt(line.data() + plane * lineBytes, x, layout.bitsPerPixel) << plane;
      }
      std::memcpy(out, headerPalette + 3 * index, 3);
      out[3] = 255;
    }
  }
}

}  // namespace celbind
