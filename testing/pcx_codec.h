#ifndef CELBIND_TESTING_PCX_CODEC_H_
#define CELBIND_TESTING_PCX_CODEC_H_

// A small PCX (version 5) encoder and decoder of the project's own, used to
// make and check test fixtures. It depends on no image library, so the tests
// can judge the library-backed code against an independent implementation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace celbind::fixture {

struct PcxImage {
  int width = 0, height = 0;
  // 8 (one plane of palette indices), 24 (three planes R,G,B), or, for the
  // kinds without a palette trailer, bitsPerPlane * planes.
  int depth = 8;
  // The kind when depth is neither 8 nor 24: 1, 2 or 4 bits in 1 plane,
  // 1 bit in 4 planes (16 colours) or 8 bits in 4 planes (R,G,B,A).
  int bitsPerPlane = 8;
  int planes = 1;
  // 8-bit: width*height indices, row-major; 24-bit: width*height*3 as R,G,B
  // per pixel; other kinds: width*height*planes, each pixel's plane values
  // in plane order, each below 2^bitsPerPlane.
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 768> palette{};  // 8-bit only: 256 RGB entries, full 8-bit values
};

// Header layout (offsets into the 128-byte header).
inline constexpr size_t kPcxHeaderSize = 128;
inline constexpr size_t kPcxPaletteTrailerSize = 769;  // byte 12 + 768 palette bytes
inline constexpr int kPcxMaxSide = 65535;
// bytesPerLine (width rounded up to even) must fit in 16 bits.
inline constexpr int kPcxMaxEncodeWidth = 65534;
inline constexpr int64_t kPcxMaxPixels = int64_t{64} * 1024 * 1024;

// Encodes a standard PCX version 5 file: 128-byte header (manufacturer 10,
// version 5, encoding 1, 8 bits per pixel per plane, window 0,0..w-1,h-1,
// 72 dpi, zero EGA palette, 1 or 3 planes, bytesPerLine = width rounded up to
// even, paletteInfo 1, the rest zero), then RLE scanlines (each plane's line
// encoded on its own; runs of at most 63; a byte >= 0xC0 is always written as
// a run, even of 1; padding bytes are 0). 24-bit rows hold the R, G and B
// plane lines one after another. 8-bit files end with byte 12 and the 768
// palette bytes.
// The other kinds are written the same way with their bits per pixel and
// planes in the header, bytesPerLine = ceil(width * bits / 8) rounded up to
// even, pixels packed from the high bit down, a 16-colour header palette
// (entry i = (i*17, 255-i*17, i*17)) and no palette trailer.
// Returns an empty vector when the image is invalid (a kind not listed at
// PcxImage, a width outside 1..65534 or height outside 1..65535, a pixels
// size that does not match, or a value too large for its plane).
std::vector<uint8_t> encodePcx(const PcxImage& image);

// Test-only reader. Checks manufacturer 10, encoding 1 and a kind listed at
// PcxImage (8 bits in 1 plane = 8-bit, in 3 planes = 24-bit); takes width =
// xmax-xmin+1 and height = ymax-ymin+1 from the header and rejects sizes
// below 1, above 65535 per side or above 64M pixels, and bytesPerLine below
// ceil(width * bits / 8). Decodes the RLE data (a run crossing the end of a scanline, i.e. of
// planes*bytesPerLine bytes, or running out of data is an error), drops the
// padding bytes beyond width, and for 8-bit reads the palette from the last
// 769 bytes, which must start with 12 (the RLE data must end before them).
// Returns false on any error; *out is then unspecified.
bool decodePcx(const uint8_t* data, size_t size, PcxImage* out);
inline bool decodePcx(const std::vector<uint8_t>& bytes, PcxImage* out) {
  return decodePcx(bytes.data(), bytes.size(), out);
}

// An image of zero pixels; for depth 8 with the fixed palette entry i =
// (i, 255-i, i*7 mod 256); for depth 24 the palette stays zero.
PcxImage makeImage(int width, int height, int depth = 8);

// An image of zero pixels of a kind without palette trailer (see PcxImage).
PcxImage makeKindImage(int width, int height, int bitsPerPlane, int planes);

// Whether bits per plane and planes name a kind listed at PcxImage.
bool isKnownKind(int bitsPerPlane, int planes);

// The fixed palette of makeImage.
std::array<uint8_t, 768> defaultPalette();

// Sets the rectangle (clipped to the image) to `value`: for 8-bit the index,
// for 24-bit a grey with `value` on all three channels, for the other kinds
// `value` in every plane.
void fillRect(PcxImage& image, int x, int y, int w, int h, uint8_t value);

// Whole-file helpers. writeFile returns false on failure; readFile returns an
// empty vector on failure.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::string& path);

}  // namespace celbind::fixture

#endif  // CELBIND_TESTING_PCX_CODEC_H_
