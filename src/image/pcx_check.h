#ifndef CELBIND_IMAGE_PCX_CHECK_H_
#define CELBIND_IMAGE_PCX_CHECK_H_

#include <cstddef>
#include <cstdint>

namespace celbind {

// The image library's PCX decoder trusts every field of a file. A graphic
// file reaches it only after this check, which rejects whatever would make
// the decoder write out of bounds, allocate without limit, hand back pixels
// it never decoded, or decode a run differently from the file's meaning.
enum class PcxFault {
  kNone,
  kShortHeader,        // fewer than the 128 header bytes
  kNotRlePcx,          // manufacturer byte not 10, or encoding not 1
  kUnsupportedFormat,  // not a kind of PcxLayout::isKnownKind
  kInvertedWindow,     // xmax below xmin, or ymax below ymin
  kTooLarge,           // a side above kMaxPcxSide, or above kMaxPcxPixels
  kShortLines,         // bytes per line too few for the width's bits
  kMissingPalette,     // 8-bit, but no byte 12 at 769 bytes from the end
  kBadRle,             // the data end early, or a run crosses a scanline end
};

inline constexpr int32_t kMaxPcxSide = 16384;
inline constexpr int64_t kMaxPcxPixels = 32000000;
inline constexpr size_t kPcxHeaderBytes = 128;
inline constexpr size_t kPcxPaletteBytes = 768;
inline constexpr uint8_t kPcxPaletteMarker = 12;

// What the header says, once it has passed the check.
struct PcxLayout {
  int32_t width = 0;
  int32_t height = 0;
  int32_t planes = 0;
  int32_t bytesPerLine = 0;
  size_t dataEnd = 0;  // offset just past the last run of the image data
  int32_t bitsPerPixel = 0;  // in each plane

  // The kinds a graphic file may be: 8 bits in 1 plane (palette indices,
  // with a palette trailer), in 3 planes (24-bit colour) or in 4 (with
  // alpha); 1, 2 or 4 bits in 1 plane; 1 bit in 4 planes (16 colours).
  // Only the first can be cropped; the others are stored as they are.
  static bool isKnownKind(int32_t bitsPerPixel, int32_t planes);
  bool isEightBit() const { return bitsPerPixel == 8 && planes == 1; }
};

// Whether a file begins with a whole PCX header (manufacturer 10, encoding
// 1): whether it can be a PCX file at all. Reads at most the first 128 bytes.
bool hasPcxHeader(const uint8_t* file, size_t length);

// Whether a file begins with a PCX header (manufacturer 10, encoding 1)
// that describes any kind other than 8 bits in 1 plane. Such a file has no
// palette trailer: its last 768 bytes are image data and must never be cut
// off or handed on as a palette. Reads at most the first 128 bytes.
bool isPcxWithoutPalette(const uint8_t* file, size_t length);

// Checks a whole graphic file held in memory. On kNone, `layout` describes
// the image. The work is bounded by the file's length.
PcxFault checkPcx(const uint8_t* file, size_t length, PcxLayout& layout);

// A fault in a few words ("not PCX", "bad data", ...); "" for kNone.
const char* pcxFaultWords(PcxFault fault);

}  // namespace celbind

#endif  // CELBIND_IMAGE_PCX_CHECK_H_
