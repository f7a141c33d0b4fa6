#ifndef CELBIND_TESTING_PNG_PROBE_H_
#define CELBIND_TESTING_PNG_PROBE_H_

// Reads a PNG back for the tests, so they judge the pictures the tools write
// by their decoded pixels rather than by their bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind::fixture {

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colorType = 0;  // as the header says: 2 RGB, 3 indexed, ...
  uint8_t bitDepth = 0;
  uint32_t paletteEntries = 0;      // PLTE entries, 0 without a PLTE
  std::vector<uint8_t> alphaTable;  // tRNS alpha per index, empty without one
  std::vector<uint8_t> rgba;        // width * height * 4, tRNS applied

  struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
  };
  Rgba at(uint32_t x, uint32_t y) const;
};

// Returns false, with the library's reason in *error, for a file it refuses.
bool decodePng(const std::vector<uint8_t>& file, PngPicture& picture, std::string* error);
bool decodePngFile(const std::string& path, PngPicture& picture, std::string* error);
// Only the header's fields, the pixels left empty.
bool readPngHeader(const std::string& path, PngPicture& picture, std::string* error);

}  // namespace celbind::fixture

#endif  // CELBIND_TESTING_PNG_PROBE_H_
