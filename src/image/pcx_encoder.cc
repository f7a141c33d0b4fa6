/*
 * Builds the whole file in one buffer sized for the worst case: header first, then each row
 * run-length encoded on its own, then the palette behind its marker byte. Each step takes the
 * write position and the next one starts where it ended, so the order of the calls is the order of
 * the bytes.
 */
#include "image/pcx_encoder.h"

#include <cstring>

#include "common/coding.h"
#include "image/pcx_check.h"

namespace celbind {

namespace {

constexpr int32_t kLongestRun = 63;
constexpr uint8_t kRunMarker = 0xC0;
constexpr uint8_t kPaletteMarker = 12;
constexpr int kHeaderColours = 16;

uint8_t* putWord(uint8_t* at, int32_t value) {
  encodeFixed16(at, static_cast<uint16_t>(value));
  return at + 2;
}

// A colour as the library holds it (6 bits) and writes it back (8 bits).
uint8_t throughSixBits(uint8_t channel) {
  const uint8_t six = static_cast<uint8_t>(channel >> 2);
  // The top two of the six bits refill the low ones, so 255 stays 255 while 131 becomes 32, then
  // 130.
  return static_cast<uint8_t>((six << 2) | (six >> 4));
}

void writeHeader(int32_t width, int32_t height, const uint8_t* palette, uint8_t* header) {
  std::memset(header, 0, kPcxHeaderBytes);
  header[0] = 10;  // manufacturer
  header[1] = 5;   // version
  header[2] = 1;   // RLE
  header[3] = 8;   // bits a pixel
  // The header holds the last column and row, not the size: width 320 is stored as 319.
  uint8_t* at = putWord(header + 8, width - 1);
  at = putWord(at, height - 1);
  at = putWord(at, 320);  // resolution, as the library writes it
  at = putWord(at, 200);
  for (int i = 0; i < kHeaderColours * 3; ++i) *at++ = throughSixBits(palette[i]);
  header[65] = 1;  // planes
  at = putWord(header + 66, width);  // bytes a line
  at = putWord(at, 1);               // palette kind: colour
  at = putWord(at, width);           // screen size
  putWord(at, height);
}

uint8_t* encodeRow(const uint8_t* row, int32_t width, uint8_t* out) {
  int32_t x = 0;
  while (x < width) {
    const uint8_t value = row[x];
    // A count has only six bits beside the marker, and stopping at the row's end keeps runs from
    // crossing it.
    const int32_t limit = width - x < kLongestRun ? width - x : kLongestRun;
    int32_t run = 1;
    while (run < limit && row[x + run] == value) ++run;
    // A lone value of 0xC0 or more would read as a run marker, so it is written as a run of one:
    // 0xC0 becomes 0xC1 0xC0.
    if (run > 1 || value >= kRunMarker) *out++ = static_cast<uint8_t>(kRunMarker | run);
    *out++ = value;
    x += run;
  }
  return out;
}

}  // namespace

void encodeIndexedPcx(const uint8_t* const* rows, int32_t width, int32_t height,
                      const uint8_t* palette, std::vector<uint8_t>& out) {
  // At worst every pixel takes two bytes.
  const size_t longest = kPcxHeaderBytes + 2 * static_cast<size_t>(width) * static_cast<size_t>(height) +
                         1 + kPcxPaletteBytes;
  out.resize(longest);
  uint8_t* at = out.data();
  writeHeader(width, height, palette, at);
  at += kPcxHeaderBytes;
  for (int32_t y = 0; y < height; ++y) at = encodeRow(rows[y], width, at);
  *at++ = kPaletteMarker;
  std::memcpy(at, palette, kPcxPaletteBytes);
  at += kPcxPaletteBytes;
  out.resize(static_cast<size_t>(at - out.data()));
}

}  // namespace celbind
