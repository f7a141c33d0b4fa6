#ifndef CELBIND_SCRIPT_FRAME_PICTURE_H_
#define CELBIND_SCRIPT_FRAME_PICTURE_H_

// A frame's pixels as the archive would show them, for the script tools:
// read from a PCX or PNG file's bytes with the run's own decoders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "image/crop_bounds.h"
#include "image/pcx_check.h"

namespace celbind {

enum class FrameFormat { Pcx, Png, Neither };

// What a file's first bytes (kFrameHeadBytes of them, or the whole file
// when shorter) say it is: a PNG signature, or a PCX header (manufacturer
// 10, RLE encoding), sound or not.
inline constexpr size_t kFrameHeadBytes = kPcxHeaderBytes;
FrameFormat frameFormatOf(const std::vector<uint8_t>& bytes);

struct FramePicture {
  int32_t width = 0;
  int32_t height = 0;
  // Palette indices, row by row (8-bit PCX files and every PNG); empty for
  // the PCX kinds without a palette, which have no transparent index.
  std::vector<uint8_t> indices;
  std::array<uint8_t, kPcxPaletteBytes> palette{};  // exact colours, 8 bits a channel
  bool indexed() const { return !indices.empty(); }
  // Index 0 is the games' transparent colour. False when every pixel is.
  bool contentBounds(CropRect& bounds) const;
};

// The size a PCX or PNG file's first bytes (kFrameHeadBytes of them) give
// in its header, without decoding it; false when they give none.
bool frameSizeOf(const std::vector<uint8_t>& head, int32_t& width, int32_t& height);

// Decodes a whole PCX or PNG file. Returns "" on success, otherwise why the
// frame cannot be read ("neither PCX nor PNG", the PCX check's fault, or the
// PNG conversion's reason).
std::string decodeFrame(const std::vector<uint8_t>& bytes, FramePicture& picture);

// The whole of a regular file, or its first `limit` bytes; false when it
// cannot be opened or read.
bool readWholeFile(const std::string& name, std::vector<uint8_t>& bytes,
                   size_t limit = SIZE_MAX);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_FRAME_PICTURE_H_
