/*
 * Turns the bytes of a PCX or PNG file into palette indices and a palette, or into a bare size for
 * PCX kinds that are not 8-bit. decodeFrame picks the decoder by the leading bytes through
 * frameFormatOf, and both decoders pack their rows through takeRows. A non-empty return is the
 * reason for refusal, and the picture is complete only after an empty one. contentBounds works on
 * the stored indices, so it comes after decoding.
 */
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

}  // namespace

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
