/*
 * Builds PNG files in memory, taking only the deflate and the CRC from zlib, and then searches or
 * edits the finished bytes. A fixture can start in pngFromImage, pass through rotatePalette and
 * become a file in encodePngFixture, which packs the samples into rows, compresses them and wraps
 * the result in chunks. damagedPng encodes a copy and edits the bytes it finds through
 * findPngChunk, except for the index damage, which is handled on the copy before encoding. An
 * encoding that fails comes back as an empty vector, and no state is kept between calls.
 */
#include "testing/png_fixture.h"

#include <algorithm>
#include <cstring>

#include <zlib.h>

namespace celbind::fixture {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG stores its integers most significant byte first: 20000 (0x4E20) becomes 00 00 4E 20.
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
      // The mask keeps a sample above the depth's range from spilling into its neighbours. At
      // depth 2 the samples 1, 2, 3, 0 gather as 01 10 11 00, which is the byte 0x6C.
      bits = (bits << depth) | (pixel[c] & ((1u << depth) - 1));
      filled += depth;
      // Depths 1, 2, 4 and 8 all divide 8, so the count lands exactly on 8 and no sample is split
      // between two bytes.
      if (filled == 8) {
        raw.push_back(static_cast<uint8_t>(bits));
        bits = filled = 0;
      }
    }
  }
  // A row must end on a whole byte, so the leftover bits move to the top and zeros fill the rest.
  // Three 1-bit samples 1, 0, 1 give 5 << 5, which is 0xA0.
  if (filled != 0) raw.push_back(static_cast<uint8_t>(bits << (8 - filled)));
}

// The image data before compression: plain rows, or the seven passes of
// interlacing, each pass's rows of the pixels it holds.
bool packImage(const PngFixture& image, std::vector<uint8_t>& raw) {
  const size_t channels = static_cast<size_t>(pngChannels(image.colorType));
  const size_t width = image.width;
  const size_t height = image.height;
  // packRow reads the samples without any bounds check and relies on this comparison.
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
    // A pass without columns must add nothing, not even filter bytes, and the unsigned subtraction
    // below would wrap. A pass without rows needs no such test, because its loop never starts.
    if (kStartX[pass] >= width) continue;
    // Rounded up, so a last partial step still counts. For width 5 the first pass has (5 + 7) / 8
    // = 1 pixel a row, and the sixth, starting at column 1 with step 2, has (4 + 1) / 2 = 2,
    // columns 1 and 3.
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
  // The length field counts the data alone, so a chunk takes 12 bytes more than this says: length,
  // type and CRC at 4 bytes each.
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
  // compressBound gives the worst case for this input. compress2 then overwrites the variable with
  // the size really used, which is why the buffer is cut down afterwards.
  uLongf deflatedLength = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> deflated(deflatedLength);
  if (compress2(deflated.data(), &deflatedLength, raw.data(), static_cast<uLong>(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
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
  // The format wants PLTE before tRNS and both before IDAT, so these steps cannot be reordered.
  if (!image.plte.empty()) append(file, pngChunk("PLTE", image.plte));
  if (!image.trns.empty()) append(file, pngChunk("tRNS", image.trns));
  append(file, pngChunk("IDAT", deflated));
  append(file, pngChunk("IEND", {}));
  return file;
}

size_t findPngChunk(const std::vector<uint8_t>& file, const char type[4]) {
  // The signature is skipped without being looked at; the caller must pass something laid out as a
  // PNG.
  size_t at = sizeof kSignature;
  while (at + 8 <= file.size()) {
    // Widened before shifting, because a byte of 0x80 or more shifted by 24 would not fit the int
    // it is otherwise promoted to.
    uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                      (uint32_t{file[at + 2]} << 8) | file[at + 3];
    // Compared before the length is checked, so a chunk whose data were cut off is still found.
    if (std::memcmp(file.data() + at + 4, type, 4) == 0) return at;
    // The loop condition guarantees 8 bytes from here, so the subtraction cannot wrap. A length
    // reaching past the end stops the walk, and the result is then the file's size.
    if (length > file.size() - at - 8) break;
    at += 12 + size_t{length};
  }
  return file.size();
}

namespace {

struct KindName {
  const char* name;
  PngKind kind;
};
constexpr KindName kKindNames[] = {
    {"indexed1", PngKind::kIndexed1}, {"indexed2", PngKind::kIndexed2},
    {"indexed4", PngKind::kIndexed4}, {"indexed8", PngKind::kIndexed8},
    {"grey1", PngKind::kGrey1},       {"grey2", PngKind::kGrey2},
    {"grey4", PngKind::kGrey4},       {"grey8", PngKind::kGrey8},
    {"rgb", PngKind::kRgb},           {"rgba", PngKind::kRgba},
    {"rgb16", PngKind::kRgb16},
};

struct DamageName {
  const char* name;
  PngDamage damage;
};
constexpr DamageName kDamageNames[] = {
    {"truncated", PngDamage::kTruncated}, {"bad-crc", PngDamage::kBadCrc},
    {"huge", PngDamage::kHuge},           {"bad-index", PngDamage::kBadIndex},
    {"zero-width", PngDamage::kZeroWidth},
};

uint8_t depthOf(PngKind kind) {
  switch (kind) {
    case PngKind::kIndexed1:
    case PngKind::kGrey1:
      return 1;
    case PngKind::kIndexed2:
    case PngKind::kGrey2:
      return 2;
    case PngKind::kIndexed4:
    case PngKind::kGrey4:
      return 4;
    case PngKind::kRgb16:
      return 16;
    default:
      return 8;
  }
}

uint32_t bigEndian32(const uint8_t* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         bytes[3];
}

// Rewrites the IHDR chunk with another size.
void setSize(std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
  // The file must contain an IHDR, as the encoder's output does, since the result is used without
  // a check.
  size_t at = findPngChunk(file, "IHDR");
  std::vector<uint8_t> header(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              file.begin() + static_cast<std::ptrdiff_t>(at + 8 + 13));
  for (int i = 0; i < 4; ++i) {
    header[static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
    header[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  // Building the chunk anew gives it a matching CRC, so the size is all that changes for a reader.
  // The data stay 13 bytes long, so the chunk fits exactly over the old one and later offsets
  // hold.
  std::vector<uint8_t> chunk = pngChunk("IHDR", header);
  std::copy(chunk.begin(), chunk.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

// An unknown name leaves the output argument as it was.
bool parsePngKind(const std::string& name, PngKind& kind) {
  for (const KindName& entry : kKindNames) {
    if (name == entry.name) {
      kind = entry.kind;
      return true;
    }
  }
  return false;
}

bool parsePngDamage(const std::string& name, PngDamage& damage) {
  for (const DamageName& entry : kDamageNames) {
    if (name == entry.name) {
      damage = entry.damage;
      return true;
    }
  }
  return false;
}

PngFixture pngFromImage(const PcxImage& image, PngKind kind) {
  PngFixture png;
  png.width = static_cast<uint32_t>(image.width);
  png.height = static_cast<uint32_t>(image.height);
  png.bitDepth = depthOf(kind);
  // These range tests depend on the order of the enumerators: the indexed kinds come first, then
  // the grey ones.
  const bool indexed = kind <= PngKind::kIndexed8;
  const bool grey = kind >= PngKind::kGrey1 && kind <= PngKind::kGrey8;
  if (indexed || grey) {
    png.colorType = indexed ? 3 : 0;
    const unsigned top = (1u << png.bitDepth) - 1;
    for (uint8_t index : image.pixels) {
      // With depth 2, top is 3: index 3 stays 3, index 4 becomes 1 + 3 % 3 = 1, and 0 is kept
      // apart. At depth 8 every index maps to itself.
      png.samples.push_back(static_cast<uint16_t>(index == 0 ? 0 : 1 + (index - 1u) % top));
    }
    // The first 2^depth colours are taken, 12 bytes at depth 2, so a folded index shows the colour
    // of the entry it was folded onto.
    if (indexed) png.plte.assign(image.palette.begin(), image.palette.begin() + 3 * (top + 1));
    return png;
  }
  png.colorType = kind == PngKind::kRgba ? 6 : 2;
  // Multiplying by 257 repeats the byte in both halves of the sample, so 255 becomes 65535 and 0
  // stays 0.
  const unsigned scale = kind == PngKind::kRgb16 ? 257 : 1;
  for (uint8_t index : image.pixels) {
    for (int c = 0; c < 3; ++c) {
      png.samples.push_back(static_cast<uint16_t>(image.palette[3 * size_t{index} + c] * scale));
    }
    if (kind == PngKind::kRgba) png.samples.push_back(index == 0 ? 0 : 255);
  }
  return png;
}

void rotatePalette(PngFixture& png, unsigned by) {
  const size_t entries = png.plte.size() / 3;
  // Below three entries at most one could move, so there is nothing to rotate. This also keeps the
  // modulus below from being zero.
  if (png.colorType != 3 || entries < 3) return;
  // With 4 entries and a shift of 1, entry 1 goes to 2, 2 to 3 and 3 back to 1. The same mapping
  // must serve the palette and the samples, or the colours would change.
  auto moved = [&](size_t index) { return index == 0 ? 0 : 1 + (index - 1 + by) % (entries - 1); };
  // A second buffer is needed because moving entries in place would overwrite ones not yet read.
  std::vector<uint8_t> plte(png.plte.size());
  for (size_t i = 0; i < entries; ++i) {
    std::copy_n(png.plte.begin() + 3 * i, 3, plte.begin() + 3 * moved(i));
  }
  png.plte = plte;
  for (uint16_t& sample : png.samples) sample = static_cast<uint16_t>(moved(sample));
}

std::vector<uint8_t> damagedPng(const PngFixture& image, PngDamage damage) {
  PngFixture source = image;
  if (damage == PngDamage::kBadIndex) {
    if (source.colorType != 3) return {};
    // Six bytes hold entries 0 and 1; the minimum keeps a shorter palette from being padded with
    // black.
    source.plte.resize(std::min<size_t>(source.plte.size(), 6));
    bool past = std::any_of(source.samples.begin(), source.samples.end(),
                            [](uint16_t index) { return index > 1; });
    if (!past && !source.samples.empty()) source.samples.back() = 2;
  }
  std::vector<uint8_t> file = encodePngFixture(source);
  // The steps below index into the file and count on the IDAT chunk that a successful encoding
  // contains.
  if (file.empty()) return file;
  size_t idat = findPngChunk(file, "IDAT");
  uint32_t idatLength = bigEndian32(&file[idat]);
  switch (damage) {
    case PngDamage::kTruncated:
      // The length field still announces all the data: of 100 bytes 50 remain, with no CRC and no
      // IEND after them.
      file.resize(idat + 8 + idatLength / 2);
      break;
    case PngDamage::kBadCrc:
      // Flips one bit in the last of the four CRC bytes and leaves the compressed data intact.
      file[idat + 8 + idatLength + 3] ^= 1;
      break;
    case PngDamage::kHuge:
      // The image data stay those of the original size; the header alone claims more.
      setSize(file, 20000, 20000);
      break;
    case PngDamage::kZeroWidth:
      setSize(file, 0, image.height);
      break;
    case PngDamage::kNone:
    case PngDamage::kBadIndex:
      break;
  }
  return file;
}

}  // namespace celbind::fixture
