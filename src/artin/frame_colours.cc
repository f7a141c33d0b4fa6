#include "artin/frame_colours.h"

#include <algorithm>

#include "common/format.h"
#include "image/content_kind.h"
#include "image/pcx_check.h"
#include "image/pcx_image.h"
#include "image/pcx_planes.h"
#include "image/png_decoder.h"

namespace celbind {

namespace {

constexpr char kNeither[] = ", neither PCX nor PNG";
constexpr char kBadData[] = "bad data";

// Decoded pixels before the transparency rules: r, g, b, a each.
struct RgbaPixels {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;
  // When set, `indices` holds one entry per pixel and `palette` the file's colours; otherwise both
  // stay unused.
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::array<uint8_t, 768> palette{};
};

// Index 5 takes its colour from palette bytes 15 to 17. Index 0 keeps its palette colour in r, g
// and b, and alpha 0 alone marks it transparent.
void colourIndices(RgbaPixels& pixels) {
  pixels.rgba.resize(pixels.indices.size() * 4);
  for (size_t i = 0; i < pixels.indices.size(); ++i) {
    const uint8_t index = pixels.indices[i];
    for (int c = 0; c < 3; ++c) pixels.rgba[4 * i + c] = pixels.palette[3 * size_t{index} + c];
    pixels.rgba[4 * i + 3] = index == 0 ? 0 : 255;
  }
}

std::string readEightBitPcx(const std::vector<uint8_t>& bytes, const PcxLayout& layout,
                            RgbaPixels& pixels) {
  DecodedImage image;
  if (!decodePcxImage(bytes.data(), bytes.size(), layout, image) || image.depth != 8) return kBadData;
  pixels.indexed = true;
  pixels.indices.resize(static_cast<size_t>(layout.width) * static_cast<size_t>(layout.height));
  for (int32_t y = 0; y < layout.height; ++y) {
    // Takes just the visible width of a row, so `indices` is packed without gaps and lines up with
    // the pixel order of `rgba`.
    std::copy(image.rows[y], image.rows[y] + layout.width,
              pixels.indices.begin() + static_cast<ptrdiff_t>(y) * layout.width);
  }
  // The palette is found by counting back from the end of the file, not through the layout.
  std::copy(bytes.end() - static_cast<ptrdiff_t>(kPcxPaletteBytes), bytes.end(), pixels.palette.begin());
  colourIndices(pixels);
  return "";
}

std::string readTrueColourPcx(const std::vector<uint8_t>& bytes, const PcxLayout& layout,
                              RgbaPixels& pixels) {
  DecodedImage image;
  if (!decodePcxImage(bytes.data(), bytes.size(), layout, image) || image.depth == 8) return kBadData;
  const size_t width = static_cast<size_t>(layout.width);
  pixels.rgba.resize(width * static_cast<size_t>(layout.height) * 4);
  std::vector<uint8_t> row(width * 3);
  for (int32_t y = 0; y < layout.height; ++y) {
    copyRgbRow(image, y, row.data());
    uint8_t* out = pixels.rgba.data() + static_cast<size_t>(y) * width * 4;
    for (size_t x = 0; x < width; ++x) {
      std::copy(&row[3 * x], &row[3 * x] + 3, out + 4 * x);
      out[4 * x + 3] = 255;
    }
  }
  return "";
}

// checkPcx must come first: it fills `layout`, on which the choice of decoder and the buffer sizes
// rest. The eight-bit and true colour readers then also refuse an image whose decoded depth does
// not match their kind.
std::string readPcx(const std::vector<uint8_t>& bytes, RgbaPixels& pixels) {
  PcxLayout layout;
  const PcxFault fault = checkPcx(bytes.data(), bytes.size(), layout);
  if (fault != PcxFault::kNone) return pcxFaultWords(fault);
  pixels.width = layout.width;
  pixels.height = layout.height;
  if (layout.isEightBit()) return readEightBitPcx(bytes, layout, pixels);
  if (!isPlanarPcxKind(layout)) return readTrueColourPcx(bytes, layout, pixels);
  decodePcxPlanes(bytes.data(), layout, pixels.rgba);
  return "";
}

std::string readPng(const std::vector<uint8_t>& bytes, RgbaPixels& pixels) {
  PngColours png;
  const std::string refused = decodePngColours(bytes.data(), bytes.size(), png);
  if (!refused.empty()) return refused;
  pixels.width = png.width;
  pixels.height = png.height;
  pixels.rgba = std::move(png.rgba);
  pixels.indexed = png.indexed;
  pixels.indices = std::move(png.indices);
  pixels.palette = png.palette;
  // Without tRNS an indexed file's index 0 is the games' transparent colour.
  if (png.indexed && !png.hasTransparencyChunk) {
    // The vectors of `png` have been moved from by now, so this has to go through `pixels`.
    for (size_t i = 0; i < pixels.indices.size(); ++i) {
      if (pixels.indices[i] == 0) pixels.rgba[4 * i + 3] = 0;
    }
  }
  return "";
}

uint8_t blended(uint8_t colour, uint8_t ground, uint8_t alpha) {
  return static_cast<uint8_t>((colour * alpha + ground * (255 - alpha) + 127) / 255);
}

uint32_t blendedOnto(const uint8_t* p, uint32_t matte) {
  return (uint32_t{blended(p[0], static_cast<uint8_t>(matte >> 16), p[3])} << 16) |
         (uint32_t{blended(p[1], static_cast<uint8_t>(matte >> 8), p[3])} << 8) |
         blended(p[2], static_cast<uint8_t>(matte), p[3]);
}

std::string applyRule(const RgbaPixels& pixels, const TransparencyRule& rule, FrameColours& frame) {
  const size_t count = static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height);
  frame.pixels.resize(count);
  // With a matte and no threshold, every pixel of alpha above 0 is drawn.
  const int threshold = rule.alphaThreshold == 0 && rule.hasMatte ? 1 : rule.alphaThreshold;
  size_t partly = 0;
  const uint8_t* p = pixels.rgba.data();
  for (size_t i = 0; i < count; ++i, p += 4) {
    const uint8_t alpha = p[3];
    const bool soft = alpha != 0 && alpha != 255;
    partly += soft ? 1 : 0;
    const bool opaque = alpha == 255 || (alpha != 0 && threshold != 0 && alpha >= threshold);
    const uint32_t colour = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    const bool keyed = rule.hasKey && colour == rule.key;
    frame.pixels[i] = !opaque || keyed         ? kTransparent
                      : soft && rule.hasMatte ? blendedOnto(p, rule.matte)
                                              : colour;
  }
  if (partly != 0 && threshold == 0) {
    return format("%zu %s%s", partly, kPartlyTransparentWords, partly == 1 ? "" : "s");
  }
  return "";
}

}  // namespace

std::string readFrameColours(const std::vector<uint8_t>& bytes, const TransparencyRule& rule,
                             FrameColours& frame) {
  frame = FrameColours{};
  RgbaPixels pixels;
  std::string fault;
  if (hasPngSignature(bytes.data(), bytes.size())) {
    fault = readPng(bytes, pixels);
  } else if (hasPcxHeader(bytes.data(), bytes.size())) {
    fault = readPcx(bytes, pixels);
  } else {
    fault = contentKindWords(bytes.data(), bytes.size()) + kNeither;
  }
  if (fault.empty()) fault = applyRule(pixels, rule, frame);
  if (!fault.empty()) return fault;
  frame.width = pixels.width;
  frame.height = pixels.height;
  frame.indexed = pixels.indexed;
  frame.palette = pixels.palette;
  frame.indexColours.fill(kUnusedIndex);
  if (frame.indexed) {
    frame.indices = std::move(pixels.indices);
    for (size_t i = 0; i < frame.indices.size(); ++i) frame.indexColours[frame.indices[i]] = frame.pixels[i];
  }
  return "";
}

// Pads to six digits, so 0xFF gives "#0000FF". Meant for real colours; kTransparent would print
// seven digits.
std::string colourText(uint32_t colour) { return format("#%06X", static_cast<unsigned>(colour)); }

}  // namespace celbind
