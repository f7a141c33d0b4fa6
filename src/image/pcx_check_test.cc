#include "image/pcx_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/coding.h"

namespace celbind {
namespace {

// Two rows of four pixels: a run of zeros; 1, 2, 0xC3 (run-coded), 4.
std::vector<uint8_t> validRuns() { return {0xC4, 0x00, 0x01, 0x02, 0xC1, 0xC3, 0x04}; }

// A PCX file put together field by field, so each case can break exactly one
// thing. The default is a valid 4 x 2 8-bit image.
struct RawPcx {
  uint8_t manufacturer = 10;
  uint8_t encoding = 1;
  uint8_t bitsPerPixel = 8;
  uint8_t planes = 1;
  uint16_t xMin = 0, yMin = 0, xMax = 3, yMax = 1;
  uint16_t bytesPerLine = 4;
  std::vector<uint8_t> runs = validRuns();
  std::vector<uint8_t> gap;  // bytes between the image data and the palette
  bool palette = true;
  uint8_t paletteMarker = kPcxPaletteMarker;

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> file(kPcxHeaderBytes, 0);
    file[0] = manufacturer;
    file[1] = 5;
    file[2] = encoding;
    file[3] = bitsPerPixel;
    encodeFixed16(&file[4], xMin);
    encodeFixed16(&file[6], yMin);
    encodeFixed16(&file[8], xMax);
    encodeFixed16(&file[10], yMax);
    file[65] = planes;
    encodeFixed16(&file[66], bytesPerLine);
    file.insert(file.end(), runs.begin(), runs.end());
    file.insert(file.end(), gap.begin(), gap.end());
    if (palette) {
      file.push_back(paletteMarker);
      for (size_t i = 0; i < kPcxPaletteBytes; ++i) file.push_back(static_cast<uint8_t>(i));
    }
    return file;
  }
};

RawPcx colour24(uint16_t width, uint16_t height) {
  RawPcx raw;
  raw.planes = 3;
  raw.xMax = width - 1;
  raw.yMax = height - 1;
  raw.bytesPerLine = width;
  raw.runs.clear();
  for (int y = 0; y < height; ++y) {
    raw.runs.push_back(static_cast<uint8_t>(0xC0 | (3 * width)));
    raw.runs.push_back(0x80);
  }
  raw.palette = false;
  return raw;
}

PcxFault check(const std::vector<uint8_t>& file) {
  PcxLayout layout;
  return checkPcx(file.data(), file.size(), layout);
}

struct FaultCase {
  const char* what;
  std::function<void(RawPcx&)> change;
  PcxFault expected;
};

TEST(CheckPcxTest, EachHeaderAndDataFault) {
  const FaultCase cases[] = {
      {"valid", [](RawPcx&) {}, PcxFault::kNone},
      {"manufacturer 11", [](RawPcx& r) { r.manufacturer = 11; }, PcxFault::kNotRlePcx},
      {"encoding 0", [](RawPcx& r) { r.encoding = 0; }, PcxFault::kNotRlePcx},
      {"encoding 2", [](RawPcx& r) { r.encoding = 2; }, PcxFault::kNotRlePcx},
      {"24 bits per pixel", [](RawPcx& r) { r.bitsPerPixel = 24; }, PcxFault::kUnsupportedFormat},
      {"0 planes", [](RawPcx& r) { r.planes = 0; }, PcxFault::kUnsupportedFormat},
      {"2 planes", [](RawPcx& r) { r.planes = 2; }, PcxFault::kUnsupportedFormat},
      {"5 planes", [](RawPcx& r) { r.planes = 5; }, PcxFault::kUnsupportedFormat},
      {"xmax below xmin", [](RawPcx& r) { r.xMin = 4; }, PcxFault::kInvertedWindow},
      {"ymax below ymin", [](RawPcx& r) { r.yMin = 2; }, PcxFault::kInvertedWindow},
      {"window 65536 wide", [](RawPcx& r) { r.xMax = 65535; }, PcxFault::kTooLarge},
      {"width 16385", [](RawPcx& r) { r.xMax = 16384; }, PcxFault::kTooLarge},
      {"height 16385", [](RawPcx& r) { r.yMin = 1; r.yMax = 16385; }, PcxFault::kTooLarge},
      {"16000 x 2001 pixels",
       [](RawPcx& r) { r.xMax = 15999; r.yMax = 2000; r.bytesPerLine = 16000; },
       PcxFault::kTooLarge},
      // At the limits the header passes; the missing data are what fails.
      {"16000 x 2000 pixels",
       [](RawPcx& r) { r.xMax = 15999; r.yMax = 1999; r.bytesPerLine = 16000; },
       PcxFault::kBadRle},
      {"width 16384", [](RawPcx& r) { r.xMax = 16383; r.bytesPerLine = 16384; },
       PcxFault::kBadRle},
      {"bytes per line below width", [](RawPcx& r) { r.bytesPerLine = 3; },
       PcxFault::kShortLines},
      {"no palette", [](RawPcx& r) { r.palette = false; }, PcxFault::kMissingPalette},
      {"palette marker 11", [](RawPcx& r) { r.paletteMarker = 11; }, PcxFault::kMissingPalette},
      {"data end early", [](RawPcx& r) { r.runs.pop_back(); }, PcxFault::kBadRle},
      {"run count without value",
       [](RawPcx& r) { r.runs = {0xC4, 0x00, 0x01, 0x02, 0x03, 0xC1}; }, PcxFault::kBadRle},
      {"run past the row end", [](RawPcx& r) { r.runs = {0xC5, 0x00, 0xC3, 0x01}; },
       PcxFault::kBadRle},
      {"run into the next row",
       [](RawPcx& r) { r.runs = {0x01, 0x02, 0x03, 0xC2, 0x00, 0x05, 0x06, 0x07}; },
       PcxFault::kBadRle},
      // A run of length 0 decodes to nothing; the decoder skips it too.
      {"empty run", [](RawPcx& r) { r.runs = {0xC0, 0x07, 0xC4, 0x00, 0xC4, 0x01}; },
       PcxFault::kNone},
      {"bytes between data and palette", [](RawPcx& r) { r.gap = {0x0C, 0xFF, 0x00}; },
       PcxFault::kNone},
      {"padding beyond the width", [](RawPcx& r) { r.bytesPerLine = 6; r.runs = {0xC6, 0, 0xC6, 1}; },
       PcxFault::kNone},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    RawPcx raw;
    c.change(raw);
    EXPECT_EQ(check(raw.bytes()), c.expected);
  }
}

TEST(CheckPcxTest, ShortFiles) {
  std::vector<uint8_t> file = RawPcx().bytes();
  EXPECT_EQ(check({}), PcxFault::kShortHeader);
  EXPECT_EQ(check(std::vector<uint8_t>(file.begin(), file.begin() + 127)), PcxFault::kShortHeader);
  // A whole header but no room for the palette trailer.
  EXPECT_EQ(check(std::vector<uint8_t>(file.begin(), file.begin() + 128 + 768)),
            PcxFault::kMissingPalette);
}

// The image data of an 8-bit file must end before its palette trailer; a
// file cut inside its data must not lend palette bytes to the pixels.
TEST(CheckPcxTest, EightBitDataMayNotReachIntoThePalette) {
  RawPcx raw;
  raw.runs = {0xC4, 0x00};  // the second row is missing
  EXPECT_EQ(check(raw.bytes()), PcxFault::kBadRle);
}

TEST(CheckPcxTest, ValidFilesGiveTheirLayout) {
  PcxLayout layout;
  std::vector<uint8_t> eight = RawPcx().bytes();
  ASSERT_EQ(checkPcx(eight.data(), eight.size(), layout), PcxFault::kNone);
  EXPECT_EQ(layout.width, 4);
  EXPECT_EQ(layout.height, 2);
  EXPECT_EQ(layout.planes, 1);
  EXPECT_EQ(layout.bytesPerLine, 4);
  EXPECT_EQ(layout.dataEnd, kPcxHeaderBytes + validRuns().size());

  RawPcx gapped;
  gapped.gap = {0x0C, 0x00};
  std::vector<uint8_t> withGap = gapped.bytes();
  ASSERT_EQ(checkPcx(withGap.data(), withGap.size(), layout), PcxFault::kNone);
  EXPECT_EQ(layout.dataEnd, kPcxHeaderBytes + validRuns().size());

  RawPcx windowed;
  windowed.xMin = 100, windowed.xMax = 103, windowed.yMin = 7, windowed.yMax = 8;
  std::vector<uint8_t> offset = windowed.bytes();
  ASSERT_EQ(checkPcx(offset.data(), offset.size(), layout), PcxFault::kNone);
  EXPECT_EQ(layout.width, 4);
  EXPECT_EQ(layout.height, 2);

  std::vector<uint8_t> colour = colour24(5, 3).bytes();
  ASSERT_EQ(checkPcx(colour.data(), colour.size(), layout), PcxFault::kNone);
  EXPECT_EQ(layout.width, 5);
  EXPECT_EQ(layout.height, 3);
  EXPECT_EQ(layout.planes, 3);
}

TEST(CheckPcxTest, ColourFilesNeedEveryPlaneOfEveryRow) {
  RawPcx raw = colour24(5, 3);
  raw.runs.pop_back();
  EXPECT_EQ(check(raw.bytes()), PcxFault::kBadRle);

  // A run may cross from one plane into the next within a scanline, but not
  // past the scanline's end.
  RawPcx crossing = colour24(5, 1);
  crossing.runs = {0xC7, 0x01, 0xC8, 0x02};
  EXPECT_EQ(check(crossing.bytes()), PcxFault::kNone);
  crossing.runs = {0xC7, 0x01, 0xC9, 0x02};
  EXPECT_EQ(check(crossing.bytes()), PcxFault::kBadRle);
}

// A 9 x 2 image of one of the kinds without palette trailer, each scanline
// (all planes) one run of zeros, with the shortest lines the width allows.
RawPcx kindImage(uint8_t bitsPerPixel, uint8_t planes) {
  RawPcx raw;
  raw.bitsPerPixel = bitsPerPixel;
  raw.planes = planes;
  raw.xMax = 8;
  raw.bytesPerLine = static_cast<uint16_t>((9 * bitsPerPixel + 7) / 8);
  const uint8_t scanline = static_cast<uint8_t>(raw.bytesPerLine * planes);
  raw.runs = {static_cast<uint8_t>(0xC0 | scanline), 0x00, static_cast<uint8_t>(0xC0 | scanline), 0x00};
  raw.palette = false;
  return raw;
}

// Files of the kinds other than 8-bit and 24-bit pass the same checks,
// with lines of ceil(width x bits / 8) bytes and no palette trailer; other
// combinations of bits and planes stay refused.
TEST(CheckPcxTest, KindsWithoutPaletteTrailer) {
  struct Kind {
    uint8_t bits, planes;
  };
  for (Kind kind : {Kind{1, 1}, Kind{2, 1}, Kind{4, 1}, Kind{1, 4}, Kind{8, 4}}) {
    SCOPED_TRACE(::testing::Message() << int{kind.bits} << " bits in " << int{kind.planes} << " planes");
    const RawPcx sound = kindImage(kind.bits, kind.planes);
    PcxLayout layout;
    std::vector<uint8_t> file = sound.bytes();
    ASSERT_EQ(checkPcx(file.data(), file.size(), layout), PcxFault::kNone);
    EXPECT_EQ(layout.bitsPerPixel, kind.bits);
    EXPECT_EQ(layout.planes, kind.planes);
    EXPECT_EQ(layout.width, 9);
    EXPECT_FALSE(layout.isEightBit());
    EXPECT_EQ(layout.dataEnd, file.size());

    RawPcx trailing = sound;  // bytes after the image data are not read
    trailing.gap = {0xC5, 0x01};
    EXPECT_EQ(check(trailing.bytes()), PcxFault::kNone);
    RawPcx shortLines = sound;
    shortLines.bytesPerLine = static_cast<uint16_t>(sound.bytesPerLine - 1);
    EXPECT_EQ(check(shortLines.bytes()), PcxFault::kShortLines);
    RawPcx truncated = sound;
    truncated.runs.pop_back();
    EXPECT_EQ(check(truncated.bytes()), PcxFault::kBadRle);
    RawPcx lastRowMissing = sound;
    lastRowMissing.runs.resize(2);
    EXPECT_EQ(check(lastRowMissing.bytes()), PcxFault::kBadRle);
    RawPcx overrun = sound;
    overrun.runs[0] = static_cast<uint8_t>(overrun.runs[0] + 1);
    EXPECT_EQ(check(overrun.bytes()), PcxFault::kBadRle);
    RawPcx inverted = sound;
    inverted.xMin = 9;
    EXPECT_EQ(check(inverted.bytes()), PcxFault::kInvertedWindow);
    RawPcx tooWide = sound;
    tooWide.xMax = 16384;
    tooWide.bytesPerLine = 16384;
    EXPECT_EQ(check(tooWide.bytes()), PcxFault::kTooLarge);
  }
  for (Kind kind : {Kind{8, 2}, Kind{2, 4}, Kind{4, 4}, Kind{1, 2}, Kind{1, 3}, Kind{4, 2},
                    Kind{2, 3}, Kind{16, 1}, Kind{3, 1}}) {
    SCOPED_TRACE(::testing::Message() << int{kind.bits} << " bits in " << int{kind.planes} << " planes");
    EXPECT_EQ(check(kindImage(kind.bits, kind.planes).bytes()), PcxFault::kUnsupportedFormat);
  }
  // 8-bit and 24-bit lines still hold a whole byte per pixel.
  RawPcx colour = colour24(5, 3);
  colour.bytesPerLine = 4;
  EXPECT_EQ(check(colour.bytes()), PcxFault::kShortLines);
}

TEST(IsPcxWithoutPaletteTest, OnlyPcxHeadersOfOtherKindsThan8BitsIn1Plane) {
  struct Case {
    uint8_t manufacturer, encoding, bitsPerPixel, planes;
    bool withoutPalette;
  };
  const Case cases[] = {
      {10, 1, 8, 1, false},  // 8-bit: the palette trailer belongs to it
      {10, 1, 8, 3, true},   {10, 1, 1, 1, true}, {10, 1, 4, 1, true},
      {10, 1, 1, 4, true},   {10, 1, 8, 4, true}, {10, 1, 8, 2, true},
      {11, 1, 8, 3, false},  // not a PCX header: the 768-byte rule applies
      {10, 0, 8, 3, false},
  };
  for (const Case& c : cases) {
    RawPcx raw;
    raw.manufacturer = c.manufacturer;
    raw.encoding = c.encoding;
    raw.bitsPerPixel = c.bitsPerPixel;
    raw.planes = c.planes;
    std::vector<uint8_t> file = raw.bytes();
    EXPECT_EQ(isPcxWithoutPalette(file.data(), file.size()), c.withoutPalette)
        << int{c.manufacturer} << " " << int{c.encoding} << " " << int{c.bitsPerPixel} << "x"
        << int{c.planes};
  }
  std::vector<uint8_t> file = RawPcx{}.bytes();
  file[65] = 3;
  EXPECT_FALSE(isPcxWithoutPalette(file.data(), kPcxHeaderBytes - 1));
}

}  // namespace
}  // namespace celbind
