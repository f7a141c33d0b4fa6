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

#include "testing/pcx_codec.h"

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

// The kinds of PNG the fixture maker writes from an 8-bit image: indexed or
// grey of 1, 2, 4 or 8 bits (indices above the depth's range folded into
// 1 .. 2^depth - 1, 0 kept), RGB (every index its palette colour), RGBA
// (index 0 fully transparent, the others opaque), RGB with 16 bits a channel.
enum class PngKind {
  kIndexed1, kIndexed2, kIndexed4, kIndexed8,
  kGrey1, kGrey2, kGrey4, kGrey8,
  kRgb, kRgba, kRgb16,
};

// Parses the name of a kind ("indexed1" .. "indexed8", "grey1" .. "grey8",
// "rgb", "rgba", "rgb16"); false when unknown.
bool parsePngKind(const std::string& name, PngKind& kind);

// The PNG of an 8-bit image in the given kind.
PngFixture pngFromImage(const PcxImage& image, PngKind kind);

// An indexed PNG showing the same picture with its palette entries from 1
// up rotated by `by` places (index 0 stays), as another editor might order
// them; other kinds are left as they are.
void rotatePalette(PngFixture& png, unsigned by);

// Ways of damaging a written PNG: cut in the middle of the image data, a
// wrong checksum on IDAT, a header of 20000 x 20000, a pixel index past a
// PLTE cut to two entries (indexed files only), width 0.
enum class PngDamage { kNone, kTruncated, kBadCrc, kHuge, kBadIndex, kZeroWidth };

bool parsePngDamage(const std::string& name, PngDamage& damage);

// The written file with the damage done; empty when it cannot be done (a bad
// index on a file that is not indexed).
std::vector<uint8_t> damagedPng(const PngFixture& image, PngDamage damage);

}  // namespace celbind::fixture

#endif  // CELBIND_TESTING_PNG_FIXTURE_H_
