#include "script/frame_picture.h"

#include <algorithm>

#include "common/input_file.h"
#include "image/pcx_image.h"
#include "image/png_decoder.h"

namespace celbind {

namespace {

// Each row has its own pointer and is packed without padding, so pixel (x, y) lands at y * width +
// x: in a picture 5 wide, (2, 3) is at 17.
void takeRows(const DecodedImage& image, FramePicture& picture) {
  picture.width = image.width;
  picture.height = image.height;
  picture.indices.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  for (int32_t y = 0; y < image.height; ++y) {
    std::copy(image.rows[y], image.rows[y] + image.width,
              picture.indices.begin() + static_cast<ptrdiff_t>(y) * image.width);
  }
}

std::string decodePcxFrame(const std::vector<uint8_t>& bytes, FramePicture& picture) {
  PcxLayout layout;
  const PcxFault fault = checkPcx(bytes.data(), bytes.size(), layout);
  if (fault != PcxFault::kNone) return pcxFaultWords(fault);
  if (!layout.isEightBit()) {
    // No index 0 to leave out: the whole canvas counts as drawn.
    picture.width = layout.width;
    picture.height = layout.height;
    return "";
  }
  DecodedImage image;
  if (!decodePcxImage(bytes.data(), bytes.size(), layout, image)) return "bad data";
  takeRows(image, picture);
  // The palette is taken from the very end, so bytes must hold the whole file, not just its head.
  std::copy(bytes.end() - static_cast<ptrdiff_t>(kPcxPaletteBytes), bytes.end(),
            picture.palette.begin());
  return "";
}

std::string decodePngFrame(const std::vector<uint8_t>& bytes, FramePicture& picture) {
  IndexedPng png;
  std::string refused = convertPng(bytes.data(), bytes.size(), png);
  if (!refused.empty()) return refused;
  takeRows(png.image, picture);
  picture.palette = png.palette;
  return "";
}

uint32_t bigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

bool frameSizeOf(const std::vector<uint8_t>& head, int32_t& width, int32_t& height) {
  switch (frameFormatOf(head)) {
    case FrameFormat::Png: {
      // The signature's 8 bytes, then the IHDR chunk's length and type.
      constexpr size_t kIhdrFields = 16;
      if (head.size() < kIhdrFields + 8) return false;
      const uint32_t w = bigEndian32(&head[kIhdrFields]), h = bigEndian32(&head[kIhdrFields + 4]);
      if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) return false;
      width = static_cast<int32_t>(w);
      height = static_cast<int32_t>(h);
      return true;
    }
    case FrameFormat::Pcx: {
      const auto field = [&](size_t at) { return int32_t{head[at]} | int32_t{head[at + 1]} << 8; };
      width = field(8) - field(4) + 1;
      height = field(10) - field(6) + 1;
      return width > 0 && height > 0;
    }
    case FrameFormat::Neither:
      break;
  }
  return false;
}

FrameFormat frameFormatOf(const std::vector<uint8_t>& bytes) {
  if (hasPngSignature(bytes.data(), bytes.size())) return FrameFormat::Png;
  // The header alone tells: past it the check finds other faults only.
  PcxLayout layout;
  // Faults other than the two below still count as PCX, so that decodeFrame reports the actual
  // fault instead of "neither PCX nor PNG".
  const PcxFault fault =
      checkPcx(bytes.data(), std::min(bytes.size(), kFrameHeadBytes), layout);
  const bool pcxHeader = fault != PcxFault::kShortHeader && fault != PcxFault::kNotRlePcx;
  return pcxHeader ? FrameFormat::Pcx : FrameFormat::Neither;
}

bool FramePicture::contentBounds(CropRect& bounds) const {
  if (!indexed()) {
    bounds = {0, 0, width - 1, height - 1};
    return true;
  }
  std::vector<const uint8_t*> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    rows[static_cast<size_t>(y)] = &indices[static_cast<size_t>(y) * static_cast<size_t>(width)];
  }
  bounds = findContentBounds(rows.data(), width, height);
  // An empty image gives its last pixel alone, which is then index 0.
  const bool lastPixelAlone = bounds.left == width - 1 && bounds.top == height - 1 &&
                              bounds.right == width - 1 && bounds.bottom == height - 1;
  // The same rectangle fits a picture whose only drawn pixel is the last one; that pixel's index
  // tells the two apart.
  return !lastPixelAlone || indices.back() != 0;
}

std::string decodeFrame(const std::vector<uint8_t>& bytes, FramePicture& picture) {
  switch (frameFormatOf(bytes)) {
    case FrameFormat::Png:
      return decodePngFrame(bytes, picture);
    case FrameFormat::Pcx:
      return decodePcxFrame(bytes, picture);
    case FrameFormat::Neither:
      break;
  }
  return "neither PCX nor PNG";
}

bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes, size_t limit) {
  InputFile file;
  if (!file.open(name)) return false;
  // A file shorter than limit is read whole and is no failure; getting fewer bytes than asked for
  // is.
  bytes.resize(std::min(static_cast<size_t>(file.size()), limit));
  return file.readFromStart(bytes.data(), bytes.size()) == bytes.size();
}

}  // namespace celbind
