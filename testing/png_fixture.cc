#include "testing/png_fixture.h"

#include <cstring>

#include <zlib.h>

namespace celbind::fixture {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putBig32(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 24));
  out.push_back(static_cast<uint8_t>(value >> 16));
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Appends one row (filter byte 0, then the samples of `count` pixels from
// `first`, `step` pixels apart) packed to the bit depth, most significant
// bits first, 16-bit samples big-endian.
void packRow(const PngFixture& image, size_t first, size_t step, size_t count,
             std::vector<uint8_t>& raw) {
  const size_t channels = static_cast<size_t>(pngChannels(image.colorType));
  const unsigned depth = image.bitDepth;
  raw.push_back(0);
  unsigned bits = 0;
  unsigned filled = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t* pixel = image.samples.data() + (first + i * step) * channels;
    for (size_t c = 0; c < channels; ++c) {
      if (depth == 16) {
        raw.push_back(static_cast<uint8_t>(pixel[c] >> 8));
        raw.push_back(static_cast<uint8_t>(pixel[c]));
        continue;
      }
      bits = (bits << depth) | (pixel[c] & ((1u << depth) - 1));
      filled += depth;
      if (filled == 8) {
        raw.push_back(static_cast<uint8_t>(bits));
        bits = filled = 0;
      }
    }
  }
  if (filled != 0) raw.push_back(static_cast<uint8_t>(bits << (8 - filled)));
}

// The image data before compression: plain rows, or the seven passes of
// interlacing, each pass's rows of the pixels it holds.
bool packImage(const PngFixture& image, std::vector<uint8_t>& raw) {
  const size_t channels = static_cast<size_t>(pngChannels(image.colorType));
  const size_t width = image.width;
  const size_t height = image.height;
  if (image.samples.size() != width * height * channels) return false;
  const unsigned depth = image.bitDepth;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return false;
  if (image.interlace == 0) {
    for (size_t y = 0; y < height; ++y) packRow(image, y * width, 1, width, raw);
    return true;
  }
  static const size_t kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
  static const size_t kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
  static const size_t kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
  static const size_t kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
  for (int pass = 0; pass < 7; ++pass) {
    if (kStartX[pass] >= width) continue;
    const size_t count = (width - kStartX[pass] + kStepX[pass] - 1) / kStepX[pass];
    for (size_t y = kStartY[pass]; y < height; y += kStepY[pass]) {
      packRow(image, y * width + kStartX[pass], kStepX[pass], count, raw);
    }
  }
  return true;
}

}  // namespace

int pngChannels(uint8_t colorType) {
  switch (colorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

std::vector<uint8_t> pngChunk(const char type[4], const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  putBig32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  append(chunk, data);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  // zlib treats a null buffer as a request for the initial value.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  putBig32(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

std::vector<uint8_t> encodePngFixture(const PngFixture& image) {
  std::vector<uint8_t> raw;
  if (!packImage(image, raw)) return {};
  uLongf deflatedLength = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> deflated(deflatedLength);
  if (compress2(deflated.data(), &deflatedLength, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_SPEED) != Z_OK) {
    return {};
  }
  deflated.resize(deflatedLength);

  std::vector<uint8_t> header;
  putBig32(header, image.width);
  putBig32(header, image.height);
  header.push_back(image.bitDepth);
  header.push_back(image.colorType);
  header.push_back(0);  // compression
  header.push_back(0);  // filter method
  header.push_back(image.interlace);

  std::vector<uint8_t> file(kSignature, kSignature + sizeof kSignature);
  append(file, pngChunk("IHDR", header));
  if (!image.plte.empty()) append(file, pngChunk("PLTE", image.plte));
  if (!image.trns.empty()) append(file, pngChunk("tRNS", image.trns));
  append(file, pngChunk("IDAT", deflated));
  append(file, pngChunk("IEND", {}));
  return file;
}

size_t findPngChunk(const std::vector<uint8_t>& file, const char type[4]) {
  size_t at = sizeof kSignature;
  while (at + 8 <= file.size()) {
    uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                      (uint32_t{file[at + 2]} << 8) | file[at + 3];
    if (std::memcmp(file.data() + at + 4, type, 4) == 0) return at;
    if (length > file.size() - at - 8) break;
    at += 12 + size_t{length};
  }
  return file.size();
}

}  // namespace celbind::fixture
