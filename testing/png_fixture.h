#ifndef CELBIND_TESTING_PNG_FIXTURE_H_
#define CELBIND_TESTING_PNG_FIXTURE_H_

// A small PNG writer of the project's own for test fixtures. It takes the
// header fields as given, valid or not, so tests can make every kind of PNG
// the tool reads as well as the damaged ones it must refuse, independently
// of the PNG library the tool uses.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace celbind::fixture {

struct PngFixture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bitDepth = 8;
  uint8_t colorType = 3;  // 0 grey, 2 RGB, 3 indexed, 4 grey + alpha, 6 RGBA
  uint8_t interlace = 0;  // 1: the data are written in the seven passes
  // width * height * channels samples, row-major, each below 2^bitDepth;
  // packed to the bit depth (16-bit samples big-endian) when written.
  std::vector<uint16_t> samples;
  std::vector<uint8_t> plte;  // 3 bytes an entry; no PLTE chunk when empty
  std::vector<uint8_t> trns;  // tRNS chunk data as given; none when empty
};

// Channels a pixel of the colour type has (1 for unknown types).
int pngChannels(uint8_t colorType);

// The whole file: signature, IHDR, PLTE, tRNS, one IDAT (filter 0 on every
// row, deflated), IEND. An empty vector when the samples do not fill the
// image, the bit depth is not 1, 2, 4, 8 or 16, or compression fails.
std::vector<uint8_t> encodePngFixture(const PngFixture& image);

// One chunk: length, type, data, CRC over type and data.
std::vector<uint8_t> pngChunk(const char type[4], const std::vector<uint8_t>& data);

// The offset of the first chunk of `type` in a PNG file (its length field),
// or the file's size when there is none.
size_t findPngChunk(const std::vector<uint8_t>& file, const char type[4]);

}  // namespace celbind::fixture

#endif  // CELBIND_TESTING_PNG_FIXTURE_H_
