/*
 * Turns an 8-bit PCX file into an indexed PNG: check, decode, pack the rows, encode. The result is
 * built in a local buffer and moved to `png` only at the end, so a failure leaves the caller's
 * bytes alone.
 */
#include "pictures/sprite_png.h"

#include <cstring>
#include <new>
#include <string>

#include "image/pcx_check.h"
#include "image/pcx_image.h"
#include "image/png_encoder.h"

namespace celbind {

bool spriteAsPng(const uint8_t* file, size_t length, std::vector<uint8_t>& png) {
  PcxLayout layout;
  if (checkPcx(file, length, layout) != PcxFault::kNone || !layout.isEightBit()) return false;
  DecodedImage image;
  if (!decodePcxImage(file, length, layout, image) || image.depth != 8) return false;
  std::vector<uint8_t> pixels;
  try {
    pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y = 0; y < image.height; ++y) {
    // The encoder gets one pointer and no row stride, so the separate rows are packed without
    // gaps.
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width),
                image.rows[y], static_cast<size_t>(image.width));
  }
  std::vector<uint8_t> encoded;
  std::string error;
  if (!encodeIndexedPng(image.width, image.height, pixels.data(), file + length - kPcxPaletteBytes,
                        true, encoded, &error)) {
    return false;
  }
  png = std::move(encoded);
  return true;
}

}  // namespace celbind
