/*
 * Converts between PcxImage, which holds one byte per plane value with a pixel's planes side by
 * side, and PCX bytes, where each row is stored plane by plane, packed and run-length encoded.
 * Encoding first settles which kind the image is, checks it, then writes header, rows and, for
 * 8-bit images, the palette trailer. Decoding checks the header before it allocates, then undoes
 * the same steps row by row. The image builders and fillRect produce input for the encoder, and
 * the file helpers move whole byte vectors to and from disk.
 */
#include "testing/pcx_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/coding.h"

namespace celbind::fixture {
namespace {

constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kVersion = 5;
constexpr uint8_t kEncodingRle = 1;
constexpr uint16_t kDpi = 72;
constexpr uint8_t kPaletteMarker = 12;
// A count byte has its top two bits set, which leaves six for the length.
constexpr size_t kMaxRun = 63;

// Appends one plane line (already padded to bytesPerLine) as RLE.
void encodeLine(const uint8_t* line, size_t length, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < length) {
    const uint8_t value = line[i];
    size_t run = 1;
    while (i + run < length && run < kMaxRun && line[i + run] == value) ++run;
    // A lone value from 0xC0 up would read as a count byte, so it gets a count of its own: 0xC5
    // becomes C1 C5, while a lone 0x05 stays one byte.
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(value);
    i += run;
  }
}

}  // namespace

// Red equals the index, so no two entries are alike and a shifted palette cannot pass for the
// right one.
std::array<uint8_t, 768> defaultPalette() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
    palette[3 * i + 2] = static_cast<uint8_t>((i * 7) % 256);
  }
  return palette;
}

namespace {

// Zero bits stands for no valid kind; encodePcx and fillRect both test for it through kindOf.
struct Kind {
  int bits = 0;
  int planes = 0;
  bool eightBit() const { return bits == 8 && planes == 1; }
};

// The kind an image claims, or {0, 0} when it claims none.
Kind kindOf(const PcxImage& image) {
  // Depths 8 and 24 decide by themselves. makeImage leaves bitsPerPlane and planes at 8 and 1 even
  // for 24-bit images, so they must not be consulted here.
  if (image.depth == 8) return {8, 1};
  if (image.depth == 24) return {8, 3};
  // Depth alone is not enough for the rest: depth 4 is either 4 bits in 1 plane or 1 bit in 4
  // planes. It must still agree with the product of the two.
  if (isKnownKind(image.bitsPerPlane, image.planes) &&
      image.depth == image.bitsPerPlane * image.planes && image.depth != 8 && image.depth != 24)
    return {image.bitsPerPlane, image.planes};
  return {};
}

// Rounds up to whole bytes: 11 pixels of 2 bits are 22 bits, and (22 + 7) / 8 gives 3.
size_t minLineBytes(size_t width, int bits) { return (width * static_cast<size_t>(bits) + 7) / 8; }

// Packs one plane of a row into `line` (already zeroed), high bits first.
void packPlane(const uint8_t* row, size_t width, Kind kind, int plane, uint8_t* line) {
  // With 2 bits, x = 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. The widths used
  // here divide 8, so no value straddles two bytes. A value too large for its plane would spill
  // into its neighbour, which is why encodePcx checks values first.
  for (size_t x = 0; x < width; ++x) {
    const uint8_t value = row[x * static_cast<size_t>(kind.planes) + static_cast<size_t>(plane)];
    const size_t bit = x * static_cast<size_t>(kind.bits);
    line[bit / 8] |= static_cast<uint8_t>(value << (8 - kind.bits - static_cast<int>(bit % 8)));
  }
}

void unpackPlane(const uint8_t* line, size_t width, Kind kind, int plane, uint8_t* row) {
  // After the shift the earlier pixels of the same byte are still above the wanted bits, and the
  // mask removes them.
  const uint8_t mask = static_cast<uint8_t>((1u << kind.bits) - 1);
  for (size_t x = 0; x < width; ++x) {
    const size_t bit = x * static_cast<size_t>(kind.bits);
    row[x * static_cast<size_t>(kind.planes) + static_cast<size_t>(plane)] =
        static_cast<uint8_t>(line[bit / 8] >> (8 - kind.bits - static_cast<int>(bit % 8))) & mask;
  }
}

// Steps of 17 spread 16 entries over the full range, since 15 * 17 = 255.
void writeHeaderPalette(uint8_t* h) {
  for (int i = 0; i < 16; ++i) {
    h[16 + 3 * i] = static_cast<uint8_t>(i * 17);
    h[16 + 3 * i + 1] = static_cast<uint8_t>(255 - i * 17);
    h[16 + 3 * i + 2] = static_cast<uint8_t>(i * 17);
  }
}

}  // namespace

bool isKnownKind(int bitsPerPlane, int planes) {
  if (bitsPerPlane == 8) return planes == 1 || planes == 3 || planes == 4;
  if (planes == 1) return bitsPerPlane == 1 || bitsPerPlane == 2 || bitsPerPlane == 4;
  return bitsPerPlane == 1 && planes == 4;
}

std::vector<uint8_t> encodePcx(const PcxImage& image) {
  const Kind kind = kindOf(image);
  if (kind.bits == 0) return {};
  if (image.width < 1 || image.height < 1 || image.width > kPcxMaxEncodeWidth ||
      image.height > kPcxMaxSide)
    return {};
  const int planes = kind.planes;
  const size_t width = static_cast<size_t>(image.width);
  const size_t height = static_cast<size_t>(image.height);
  if (image.pixels.size() != width * height * planes) return {};
  // An 8-bit plane can hold every uint8_t, so only narrower planes are checked.
  for (uint8_t value : image.pixels)
    if (kind.bits < 8 && value >> kind.bits != 0) return {};
  // Rounds up to even: 5 becomes 6, and 6 stays 6.
  const size_t bytesPerLine = (minLineBytes(width, kind.bits) + 1) & ~size_t{1};

  std::vector<uint8_t> out(kPcxHeaderSize, 0);
  // Rough guess: a little more than the raw size is the worst case of RLE.
  out.reserve(kPcxHeaderSize + height * planes * bytesPerLine * 9 / 8 + kPcxPaletteTrailerSize);
  // This points into out, so the whole header has to be written before the row loop: encodeLine
  // appends, and a reallocation would leave h dangling.
  uint8_t* h = out.data();
  h[0] = kManufacturer;
  h[1] = kVersion;
  h[2] = kEncodingRle;
  h[3] = static_cast<uint8_t>(kind.bits);
  encodeFixed16(h + 4, 0);                                     // xmin
  encodeFixed16(h + 6, 0);                                     // ymin
  // The window's corners are inclusive, so a width of 3 is stored as 2.
  encodeFixed16(h + 8, static_cast<uint16_t>(width - 1));      // xmax
  encodeFixed16(h + 10, static_cast<uint16_t>(height - 1));    // ymax
  encodeFixed16(h + 12, kDpi);                                 // hdpi
  encodeFixed16(h + 14, kDpi);                                 // vdpi
  // 16..63: EGA palette, zero for 8 bits per plane. 64: reserved, zero.
  if (kind.bits < 8) writeHeaderPalette(h);
  h[65] = static_cast<uint8_t>(planes);
  encodeFixed16(h + 66, static_cast<uint16_t>(bytesPerLine));
  encodeFixed16(h + 68, 1);                                    // paletteInfo
  // 70..127: zero.

  std::vector<uint8_t> line(bytesPerLine, 0);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = image.pixels.data() + y * width * planes;
    for (int p = 0; p < planes; ++p) {
      // Clears the last plane's data, both for the zero padding and because packPlane only ORs
      // bits in.
      std::fill(line.begin(), line.end(), 0);
      if (kind.bits == 8) {
        for (size_t x = 0; x < width; ++x) line[x] = row[x * planes + p];
      } else {
        packPlane(row, width, kind, p, line.data());
      }
      // Encoding one plane at a time keeps a run from reaching into the next plane or row.
      encodeLine(line.data(), bytesPerLine, out);
    }
  }

  if (kind.eightBit()) {
    out.push_back(kPaletteMarker);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
  }
  return out;
}

// Decodes into a local image and moves it to *out as the last step, so a refused file leaves *out
// as it was.
bool decodePcx(const uint8_t* data, size_t size, PcxImage* out) {
  if (data == nullptr || out == nullptr || size < kPcxHeaderSize) return false;
  if (data[0] != kManufacturer || data[2] != kEncodingRle) return false;
  const Kind kind{data[3], data[65]};
  if (!isKnownKind(kind.bits, kind.planes)) return false;
  const int planes = kind.planes;

  const int xmin = decodeFixed16(data + 4);
  const int ymin = decodeFixed16(data + 6);
  const int xmax = decodeFixed16(data + 8);
  const int ymax = decodeFixed16(data + 10);
  const int64_t width = static_cast<int64_t>(xmax) - xmin + 1;
  const int64_t height = static_cast<int64_t>(ymax) - ymin + 1;
  if (width < 1 || height < 1 || width > kPcxMaxSide || height > kPcxMaxSide) return false;
  // The side limits alone would let through 65535 x 65535, over four billion pixels. This bounds
  // the allocation below.
  if (width * height > kPcxMaxPixels) return false;
  const size_t bytesPerLine = decodeFixed16(data + 66);
  // Each row reads its pixels from a plane line of this length, so a shorter one would send those
  // reads past the line.
  if (bytesPerLine < minLineBytes(static_cast<size_t>(width), kind.bits)) return false;

  // Where the RLE data ends: before the palette trailer for 8-bit files.
  size_t end = size;
  if (kind.eightBit()) {
    // Without this the subtraction below could wrap or put the trailer inside the header.
    if (size < kPcxHeaderSize + kPcxPaletteTrailerSize) return false;
    end = size - kPcxPaletteTrailerSize;
    if (data[end] != kPaletteMarker) return false;
  }

  PcxImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.depth = kind.eightBit() ? 8 : kind.bits == 8 && planes == 3 ? 24 : kind.bits * planes;
  image.bitsPerPlane = kind.bits;
  image.planes = planes;
  image.pixels.assign(static_cast<size_t>(width * height * planes), 0);

  // One scanline covers all planes of a row. A run may cross from one plane to the next within it,
  // though encodeLine writes none that do.
  const size_t scanline = bytesPerLine * static_cast<size_t>(planes);
  std::vector<uint8_t> line(scanline);
  size_t pos = kPcxHeaderSize;
  for (int64_t y = 0; y < height; ++y) {
    size_t filled = 0;
    while (filled < scanline) {
      if (pos >= end) return false;
      uint8_t byte = data[pos++];
      size_t run = 1;
      // C3 07 yields three 7s. C0 followed by a byte yields nothing, but still uses up two bytes,
      // so the loop moves on towards end.
      if ((byte & 0xC0) == 0xC0) {
        run = byte & 0x3F;
        // The count byte may have been the last one before the trailer or the end of the data.
        if (pos >= end) return false;
        byte = data[pos++];
      }
      if (run > scanline - filled) return false;  // run crosses the scanline end
      std::memset(line.data() + filled, byte, run);
      filled += run;
    }
    uint8_t* row = image.pixels.data() + static_cast<size_t>(y * width * planes);
    for (int p = 0; p < planes; ++p) {
      const uint8_t* planeLine = line.data() + static_cast<size_t>(p) * bytesPerLine;
      // Both branches stop at width, which drops the padding at the end of each plane line.
      if (kind.bits == 8) {
        for (int64_t x = 0; x < width; ++x) row[x * planes + p] = planeLine[x];
      } else {
        unpackPlane(planeLine, static_cast<size_t>(width), kind, p, row);
      }
    }
  }

  // The marker sits at end and the palette right after it. Bytes left over between the last row
  // and the marker are not looked at.
  if (kind.eightBit()) std::memcpy(image.palette.data(), data + end + 1, 768);
  *out = std::move(image);
  return true;
}

// Sizes below 1 give an image without pixels, which encodePcx refuses; this lets tests build
// invalid images.
PcxImage makeImage(int width, int height, int depth) {
  PcxImage image;
  image.width = width;
  image.height = height;
  image.depth = depth;
  const size_t planes = depth == 24 ? 3 : 1;
  if (width > 0 && height > 0)
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * planes, 0);
  if (depth == 8) image.palette = defaultPalette();
  return image;
}

// The kind is not checked here but when the image is encoded.
PcxImage makeKindImage(int width, int height, int bitsPerPlane, int planes) {
  PcxImage image;
  image.width = width;
  image.height = height;
  image.depth = bitsPerPlane * planes;
  image.bitsPerPlane = bitsPerPlane;
  image.planes = planes;
  if (width > 0 && height > 0 && planes > 0)
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * planes, 0);
  return image;
}

void fillRect(PcxImage& image, int x, int y, int w, int h, uint8_t value) {
  // 64-bit sums keep x + w from overflowing. With x = -2 and w = 5 the columns filled are 0 to 2;
  // a negative w leaves nothing to fill.
  int64_t x0 = x, y0 = y, x1 = static_cast<int64_t>(x) + w, y1 = static_cast<int64_t>(y) + h;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > image.width) x1 = image.width;
  if (y1 > image.height) y1 = image.height;
  if (x0 >= x1 || y0 >= y1) return;
  const size_t planes = static_cast<size_t>(kindOf(image).planes);
  // Guards the memset against an unknown kind or a pixel buffer smaller than the image claims.
  if (planes == 0 || image.pixels.size() < static_cast<size_t>(image.width) * image.height * planes)
    return;
  for (int64_t row = y0; row < y1; ++row) {
    uint8_t* p = image.pixels.data() + (static_cast<size_t>(row) * image.width + x0) * planes;
    // A pixel's planes lie next to each other and all take the same value, so one memset covers
    // the row's span.
    std::memset(p, value, static_cast<size_t>(x1 - x0) * planes);
  }
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  // Bytes read before an error are dropped, so a partial file is never returned. An empty file
  // gives the same result as a failure.
  if (failed) bytes.clear();
  return bytes;
}

}  // namespace celbind::fixture
