/*
 * Builds small PNG files in memory, some of them damaged, and checks what convertPng makes of
 * each: the indices, the palette and the colour count, or the exact reason for refusing. A picture
 * is described by image(), given its PLTE and tRNS bytes by the test, encoded, and passed through
 * convert(); indicesOf() and paletteOf() then flatten the result for comparison with plain
 * vectors. Other faults come from patching the encoded bytes with withSize() or withBadCrc(), and
 * refusalOf() returns the reason alone. hasPngSignature has a test of its own.
 */
#include "image/png_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/png_fixture.h"

namespace celbind {
namespace {

using fixture::PngFixture;

std::string convert(const std::vector<uint8_t>& file, IndexedPng& png) {
  return convertPng(file.data(), file.size(), png);
}

// Encodes the fixture first, then converts the bytes. The check is an EXPECT because gtest's
// ASSERT macros return without a value and so do not compile in a function that returns one.
std::string convert(const PngFixture& image, IndexedPng& png) {
  std::vector<uint8_t> file = fixture::encodePngFixture(image);
  EXPECT_FALSE(file.empty());
  return convert(file, png);
}

std::string refusalOf(const std::vector<uint8_t>& file) {
  IndexedPng png;
  return convert(file, png);
}

// Goes through the row table and takes exactly width bytes from each row, so the result is width *
// height indices whatever the spacing of the rows in memory.
std::vector<uint8_t> indicesOf(const IndexedPng& png) {
  std::vector<uint8_t> indices;
  for (int32_t y = 0; y < png.image.height; ++y) {
    indices.insert(indices.end(), png.image.rows[y], png.image.rows[y] + png.image.width);
  }
  return indices;
}

// Fills up to the full palette size with zeros, so a comparison also proves that the entries past
// the expected ones are black.
std::vector<uint8_t> paddedPalette(std::vector<uint8_t> entries) {
  entries.resize(kPcxPaletteBytes, 0);
  return entries;
}

std::vector<uint8_t> paletteOf(const IndexedPng& png) {
  return std::vector<uint8_t>(png.palette.begin(), png.palette.end());
}

// Samples are listed channel by channel, row by row: one value a pixel for grey and indexed, two
// for grey with alpha, three for RGB, four for RGBA. PLTE, tRNS and interlacing keep the fixture's
// defaults until a test sets them.
PngFixture image(uint32_t width, uint32_t height, uint8_t colorType, uint8_t depth,
                 std::vector<uint16_t> samples) {
  PngFixture png;
  png.width = width;
  png.height = height;
  png.colorType = colorType;
  png.bitDepth = depth;
  png.samples = std::move(samples);
  return png;
}

// Replaces the header's size, leaving the rest of the file as it was.
std::vector<uint8_t> withSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so the data starts
  // 8 bytes in; that of IHDR is 13 bytes long.
  size_t at = fixture::findPngChunk(file, "IHDR");
  std::vector<uint8_t> header(file.begin() + at + 8, file.begin() + at + 8 + 13);
  // PNG integers are big-endian: shifts of 24, 16, 8 and 0 put the high byte first. Width takes
  // bytes 0 to 3 and height bytes 4 to 7.
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    header[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  // The chunk is built anew so that its checksum matches the changed size; otherwise the decoder
  // would report the checksum and never reach the size. Its length is unchanged, so it fits
  // exactly over the old one.
  std::vector<uint8_t> chunk = fixture::pngChunk("IHDR", header);
  std::copy(chunk.begin(), chunk.end(), file.begin() + at);
  return file;
}

// Flips one bit of the stored checksum of the first chunk of `type`.
std::vector<uint8_t> withBadCrc(std::vector<uint8_t> file, const char type[4]) {
  size_t at = fixture::findPngChunk(file, type);
  // The length field counts the data alone, so the checksum begins at 8 + length from the start of
  // the chunk.
  uint32_t length = (uint32_t{file[at]} << 24) | (uint32_t{file[at + 1]} << 16) |
                    (uint32_t{file[at + 2]} << 8) | file[at + 3];
  file[at + 8 + length] ^= 1;
  return file;
}

TEST(PngSignature, OnlyTheEightBytesAtTheStart) {
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(hasPngSignature(signature.data(), 8));
  // A correct but incomplete signature does not count: seven matching bytes are one too few.
  EXPECT_FALSE(hasPngSignature(signature.data(), 7));
  EXPECT_FALSE(hasPngSignature(signature.data(), 0));
  std::vector<uint8_t> changed = signature;
  changed[7] = '\r';
  EXPECT_FALSE(hasPngSignature(changed.data(), 8));
}

// Indexed images of every depth keep their indices and the PLTE bytes; grey
// images take the sample as index and a scaled grey ramp as palette.
TEST(PngConversion, IndexedAndGreyKeepTheirSamples) {
  struct Case {
    uint8_t colorType;
    uint8_t depth;
    std::vector<uint16_t> samples;  // 5 x 2
    std::vector<uint8_t> plte;
    std::vector<uint8_t> palette;   // expected, before padding
    int32_t colours;
  };
  const std::vector<uint8_t> plte4 = {10, 20, 30, 0, 0, 0, 255, 254, 253, 1, 2, 3};
  // 4-bit grey: the sixteen levels 17 apart, 0 to 255.
  std::vector<uint8_t> greys4;
  for (uint8_t level : {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255}) {
    greys4.insert(greys4.end(), 3, level);
  }
  // 8-bit grey: every level is its own index.
  std::vector<uint8_t> greys8;
  for (int level = 0; level < 256; ++level) greys8.insert(greys8.end(), 3, static_cast<uint8_t>(level));
  // Five pixels a row do not fill whole bytes at depths 1, 2 and 4, so the unused bits at each
  // row's end must not turn into pixels. The last number counts the indices in use, not the
  // palette entries: the 4-bit indexed case has 16 entries but uses only 0, 1, 2, 3, 4, 5, 7 and
  // 15, which makes 8.
  const Case cases[] = {
      {3, 1, {0, 1, 1, 0, 1, 1, 1, 1, 1, 0}, {9, 8, 7, 6, 5, 4}, {9, 8, 7, 6, 5, 4}, 2},
      {3, 2, {0, 1, 2, 3, 3, 3, 2, 1, 0, 0}, plte4, plte4, 4},
      {3, 4, {15, 0, 7, 7, 7, 1, 2, 3, 4, 5}, std::vector<uint8_t>(48, 77),
       std::vector<uint8_t>(48, 77), 8},
      {3, 8, {200, 0, 255, 3, 3, 3, 3, 3, 3, 3}, std::vector<uint8_t>(768, 5),
       std::vector<uint8_t>(768, 5), 4},
      {0, 1, {1, 0, 1, 0, 1, 1, 1, 1, 1, 1}, {}, {0, 0, 0, 255, 255, 255}, 2},
      {0, 2, {3, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {}, {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255},
       3},
      {0, 4, {15, 1, 0, 0, 0, 0, 0, 0, 0, 14}, {}, greys4, 4},
      {0, 8, {0, 1, 128, 255, 255, 255, 255, 255, 255, 254}, {}, greys8, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("colour type " + std::to_string(c.colorType) + ", depth " +
                 std::to_string(c.depth));
    PngFixture source = image(5, 2, c.colorType, c.depth, c.samples);
    source.plte = c.plte;
    IndexedPng png;
    ASSERT_EQ(convert(source, png), "");
    EXPECT_EQ(png.image.width, 5);
    EXPECT_EQ(png.image.height, 2);
    // The samples serve as the expected indices too, narrowed to bytes, since without tRNS nothing
    // may be renumbered.
    EXPECT_EQ(indicesOf(png), std::vector<uint8_t>(c.samples.begin(), c.samples.end()));
    EXPECT_EQ(paletteOf(png), paddedPalette(c.palette));
    EXPECT_EQ(png.colours, c.colours);
  }
}

// What tRNS makes fully transparent is index 0 and nothing else is: the
// lowest such index trades places with 0, pixels and palette; with none, an
// opaque index 0 in use moves to the lowest unused index. Grey: the tRNS
// sample trades places with black.
TEST(PngConversion, TransparentSamplesBecomeIndexZero) {
  struct Case {
    const char* what;
    uint8_t colorType;
    uint8_t depth;
    std::vector<uint16_t> samples;  // 4 x 1
    // For indexed images one alpha byte for each palette entry, with entries past the list opaque;
    // for grey a single 16-bit sample, high byte first, so {0, 2} means sample 2.
    std::vector<uint8_t> trns;
    std::vector<uint16_t> indices;  // expected
    std::vector<uint8_t> palette;   // expected, before padding
    int32_t colours;
  };
  // Indexed files use entries A, B, C, D.
  const std::vector<uint8_t> plte = {10, 10, 10, 20, 20, 20, 30, 30, 30, 40, 40, 40};
  // With indices 2 and 3 transparent, 2 is the lowest and trades places with 0, while 3 merely
  // becomes 0: samples 0, 1, 2, 3 turn into 2, 1, 0, 0, and three indices remain in use. In the
  // case where opaque 0 moves, index 1 is the lowest one no pixel uses, so 0 becomes 1; its alpha
  // of 128 does no harm because no pixel has it. For grey sample 2, entry 0 stays black instead of
  // taking the grey 170.
  const Case cases[] = {
      {"index 1 transparent", 3, 2, {0, 1, 2, 3}, {255, 0}, {1, 0, 2, 3},
       {20, 20, 20, 10, 10, 10, 30, 30, 30, 40, 40, 40}, 4},
      {"indices 0 and 2 transparent", 3, 2, {0, 1, 2, 3}, {0, 255, 0}, {0, 1, 0, 3}, plte, 3},
      {"indices 2 and 3 transparent", 3, 8, {0, 1, 2, 3}, {255, 255, 0, 0}, {2, 1, 0, 0},
       {30, 30, 30, 20, 20, 20, 10, 10, 10, 40, 40, 40}, 3},
      {"none transparent, opaque 0 moves", 3, 4, {0, 2, 2, 3}, {255, 128}, {1, 2, 2, 3},
       {20, 20, 20, 10, 10, 10, 30, 30, 30, 40, 40, 40}, 3},
      {"partly transparent but unused", 3, 4, {1, 2, 2, 1}, {0, 255, 255, 7}, {1, 2, 2, 1}, plte, 2},
      {"grey sample 2 transparent", 0, 2, {0, 1, 2, 3}, {0, 2}, {2, 1, 0, 3},
       {0, 0, 0, 85, 85, 85, 0, 0, 0, 255, 255, 255}, 4},
      {"grey sample 0 transparent", 0, 2, {0, 1, 2, 3}, {0, 0}, {0, 1, 2, 3},
       {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}, 4},
      {"grey sample 1 of 1 bit", 0, 1, {1, 1, 0, 1}, {0, 1}, {0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PngFixture source = image(4, 1, c.colorType, c.depth, c.samples);
    if (c.colorType == 3) source.plte = plte;
    source.trns = c.trns;
    IndexedPng png;
    ASSERT_EQ(convert(source, png), "");
    EXPECT_EQ(indicesOf(png), std::vector<uint8_t>(c.indices.begin(), c.indices.end()));
    EXPECT_EQ(paletteOf(png), paddedPalette(c.palette));
    EXPECT_EQ(png.colours, c.colours);
  }
}

TEST(PngConversion, IndexedTransparencyRefusalsAndInterlacedData) {
  PngFixture source = image(9, 9, 3, 4, {});
  // The samples run 0, 1, 2, 0, 1, 2 and so on, so a pixel put in the wrong column is likely to
  // show.
  for (uint16_t i = 0; i < 81; ++i) source.samples.push_back(i % 3);
  source.plte = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  // Method 1 is Adam7. At 9 x 9 all seven passes hold pixels and the image extends past one 8 x 8
  // block, so the indices must come back in row order, not in pass order.
  source.interlace = 1;
  source.trns = {255, 0};
  IndexedPng png;
  ASSERT_EQ(convert(source, png), "");
  std::vector<uint8_t> swapped;
  // Index 1 is the transparent one, so 0 and 1 trade places: 1 - sample maps 0 to 1 and 1 to 0,
  // and 2 stays.
  for (uint16_t sample : source.samples) swapped.push_back(sample == 2 ? 2 : 1 - sample);
  EXPECT_EQ(indicesOf(png), swapped);
  EXPECT_EQ(paletteOf(png), paddedPalette({2, 2, 2, 1, 1, 1, 3, 3, 3}));

  // A partly transparent index in use.
  source.trns = {0, 128, 255};
  EXPECT_EQ(convert(source, png), kPngPartlyTransparent);

  // Every index in use, none transparent: no room to move index 0 to.
  PngFixture full = image(16, 16, 3, 8, {});
  for (uint16_t i = 0; i < 256; ++i) {
    full.samples.push_back(i);
    full.plte.insert(full.plte.end(), 3, static_cast<uint8_t>(i));
  }
  // One opaque entry is enough to make the tRNS chunk present, and it is the chunk that requires
  // index 0 to be vacated; without it the image would keep its 256 indices.
  full.trns = {255};
  EXPECT_EQ(convert(full, png), kPngTooManyColours);
}

// Colours take indices 1 upward in order of first appearance, black
// included; fully transparent pixels of any colour are index 0.
TEST(PngConversion, ColourImagesBuildAnExactPalette) {
  // In reading order: opaque black takes index 1, (50, 60, 70) index 2 and (1, 2, 3) index 3,
  // while the three pixels of alpha 0 share index 0 although their colours differ. The count of 4
  // includes index 0.
  PngFixture rgba = image(4, 2, 6, 8,
                          {0, 0, 0, 255, 9, 9, 9, 0, 50, 60, 70, 255, 0, 0, 0, 255,  //
                           7, 7, 7, 0, 50, 60, 70, 255, 1, 2, 3, 255, 0, 0, 0, 0});
  IndexedPng png;
  ASSERT_EQ(convert(rgba, png), "");
  EXPECT_EQ(indicesOf(png), (std::vector<uint8_t>{1, 0, 2, 1, 0, 2, 3, 0}));
  EXPECT_EQ(paletteOf(png), paddedPalette({0, 0, 0, 0, 0, 0, 50, 60, 70, 1, 2, 3}));
  EXPECT_EQ(png.colours, 4);

  // No transparent pixel: index 0 stays unused.
  PngFixture rgb = image(3, 1, 2, 8, {5, 6, 7, 5, 6, 7, 8, 9, 10});
  ASSERT_EQ(convert(rgb, png), "");
  EXPECT_EQ(indicesOf(png), (std::vector<uint8_t>{1, 1, 2}));
  EXPECT_EQ(paletteOf(png), paddedPalette({0, 0, 0, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(png.colours, 2);

  // The tRNS colour of an RGB image is transparent.
  rgb.trns = {0, 8, 0, 9, 0, 10};
  ASSERT_EQ(convert(rgb, png), "");
  EXPECT_EQ(indicesOf(png), (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(png.colours, 2);

  PngFixture greyAlpha = image(3, 1, 4, 8, {40, 255, 40, 0, 200, 255});
  ASSERT_EQ(convert(greyAlpha, png), "");
  EXPECT_EQ(indicesOf(png), (std::vector<uint8_t>{1, 0, 2}));
  EXPECT_EQ(paletteOf(png), paddedPalette({0, 0, 0, 40, 40, 40, 200, 200, 200}));

  // An opaque pixel right after a fully transparent one of the same RGB (a
  // black outline beside a (0, 0, 0, 0) background) is a colour, not more
  // of the transparent run.
  PngFixture outline = image(4, 1, 6, 8, {0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 0});
  ASSERT_EQ(convert(outline, png), "");
  EXPECT_EQ(indicesOf(png), (std::vector<uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(png.colours, 2);
  PngFixture greyOutline = image(2, 1, 4, 8, {40, 0, 40, 255});
  ASSERT_EQ(convert(greyOutline, png), "");
  EXPECT_EQ(indicesOf(png), (std::vector<uint8_t>{0, 1}));
  EXPECT_EQ(paletteOf(png), paddedPalette({0, 0, 0, 40, 40, 40}));
}

TEST(PngConversion, AtMost255OpaqueColours) {
  // The 255 colours (i, 1, 2) fill indices 1 to 255, and (3, 3, 3) is an opaque colour too many.
  PngFixture source = image(256, 1, 2, 8, {});
  for (uint16_t i = 0; i < 255; ++i) source.samples.insert(source.samples.end(), {i, 1, 2});
  source.samples.insert(source.samples.end(), {3, 3, 3});
  IndexedPng png;
  EXPECT_EQ(convert(source, png), kPngTooManyColours);

  // The same 255 colours fit when the last pixel is transparent, as it takes index 0: 256 indices
  // in use altogether. Colour i gets index i + 1, hence 255 at column 254.
  PngFixture rgba = image(256, 1, 6, 8, {});
  for (uint16_t i = 0; i < 255; ++i) rgba.samples.insert(rgba.samples.end(), {i, 1, 2, 255});
  rgba.samples.insert(rgba.samples.end(), {3, 3, 3, 0});
  ASSERT_EQ(convert(rgba, png), "");
  EXPECT_EQ(png.colours, 256);
  EXPECT_EQ(png.image.rows[0][254], 255);
  EXPECT_EQ(png.image.rows[0][255], 0);
}

TEST(PngConversion, Refusals) {
  IndexedPng png;
  // Both pixels have the same RGB, and alpha 254 is just one short of opaque, so neither a
  // matching colour nor near opacity excuses it.
  EXPECT_EQ(convert(image(2, 1, 6, 8, {1, 2, 3, 255, 1, 2, 3, 254}), png), kPngPartlyTransparent);
  EXPECT_EQ(convert(image(2, 1, 0, 16, {0, 65535}), png), kPngSixteenBits);
  EXPECT_EQ(convert(image(1, 1, 2, 16, {1, 2, 3}), png), kPngSixteenBits);
  EXPECT_EQ(convert(image(1, 1, 6, 16, {1, 2, 3, 65535}), png), kPngSixteenBits);

  std::vector<uint8_t> small = fixture::encodePngFixture(image(1, 1, 0, 8, {7}));
  // 16384 x 1953 is 31,997,952 pixels, within both bounds, so decoding starts and fails only
  // because the data holds a single pixel. One more column, as in the next line, breaks the side
  // bound with a tiny area.
  EXPECT_EQ(refusalOf(withSize(small, 16384, 1953)), "damaged: IDAT stream too short");
  EXPECT_EQ(refusalOf(withSize(small, 16385, 1)), kPngTooLarge);
  EXPECT_EQ(refusalOf(withSize(small, 1, 16385)), kPngTooLarge);
  EXPECT_EQ(refusalOf(withSize(small, 16000, 2001)), kPngTooLarge);  // 32,016,000 pixels
  // The largest size PNG allows. In 32-bit arithmetic the product would wrap to 1, so this also
  // guards the size check against overflow.
  EXPECT_EQ(refusalOf(withSize(small, 0x7FFFFFFF, 0x7FFFFFFF)), kPngTooLarge);
}

TEST(PngConversion, DamagedFilesNameTheFault) {
  PngFixture indexed = image(3, 2, 3, 8, {0, 1, 1, 1, 0, 0});
  indexed.plte = {1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> good = fixture::encodePngFixture(indexed);
  IndexedPng png;
  // The unchanged file must convert, so that each failure below comes from its own alteration.
  ASSERT_EQ(convert(good, png), "");

  PngFixture badIndex = indexed;
  // PLTE has six bytes, which is two entries, so index 2 is the first one past the end.
  badIndex.samples[5] = 2;
  PngFixture noPalette = indexed;
  noPalette.plte.clear();
  PngFixture zeroWidth = image(0, 2, 3, 8, {});
  zeroWidth.plte = indexed.plte;
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    std::string reason;
  };
  // Twelve bytes past the start of IDAT leaves its length, its type and four bytes of data. IEND
  // is 12 bytes long with no data, so cutting it off leaves all pixels intact, and the file must
  // be refused even so. The reasons are compared whole, so a change in the library's wording shows
  // up here.
  const Case cases[] = {
      {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8),
       "damaged: end of stream"},
      {"cut in the image data",
       std::vector<uint8_t>(good.begin(), good.begin() + fixture::findPngChunk(good, "IDAT") + 12),
       "damaged: end of stream"},
      {"no IEND", std::vector<uint8_t>(good.begin(), good.end() - 12), "damaged: end of stream"},
      {"bad IHDR checksum", withBadCrc(good, "IHDR"), "damaged: invalid chunk checksum"},
      {"bad PLTE checksum", withBadCrc(good, "PLTE"), "damaged: invalid chunk checksum"},
      {"bad IDAT checksum", withBadCrc(good, "IDAT"), "damaged: invalid chunk checksum"},
      {"index past the palette", fixture::encodePngFixture(badIndex),
       "damaged: invalid palette (PLTE) index"},
      {"no palette", fixture::encodePngFixture(noPalette), "damaged: missing PLTE for indexed image"},
      {"zero width", fixture::encodePngFixture(zeroWidth), "damaged: invalid image width"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(refusalOf(c.file), c.reason);
  }
}

}  // namespace
}  // namespace celbind
