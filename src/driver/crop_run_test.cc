// Whole runs with -c: what auto-crop does to the archive, the counters and
// the printed lines, and how a refused graphic file ends the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "archive/archive_reader.h"
#include "common/coding.h"
#include "driver/run_fixture.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::bytesTotalLine;
using fixture::expectStoredImage;
using fixture::kIndividualArchive;
using fixture::kSharedArchive;
using fixture::PcxImage;
using fixture::sprite;

// Builds the expected result of a crop independently of the code under test: the rectangle's
// pixels with the source's whole palette. It takes one byte per pixel and checks no bounds, so the
// rectangle must lie inside the source. For the piece at 10,5 of a 100-wide image the first pixel
// comes from index 5 * 100 + 10 = 510.
PcxImage piece(const PcxImage& source, int left, int top, int width, int height) {
  PcxImage cut = fixture::makeImage(width, height);
  cut.palette = source.palette;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      cut.pixels[static_cast<size_t>(y) * width + x] =
          source.pixels[static_cast<size_t>(top + y) * source.width + left + x];
    }
  }
  return cut;
}

// The 100 x 80 image of the crop rules: content in columns 10..59 and rows
// 5..79, with a hole and run-coded values inside.
PcxImage hundredByEighty() {
  PcxImage image = fixture::makeImage(100, 80);
  fixture::fillRect(image, 10, 5, 50, 75, 1);
  // The hole must not be mistaken for border: it lies inside the content and moves no edge. 0xD0
  // below has its two top bits set, which PCX reserves for run counts, so even a single such pixel
  // has to be written as a run.
  fixture::fillRect(image, 20, 30, 4, 4, 0);
  fixture::fillRect(image, 40, 60, 9, 2, 0xD0);
  return image;
}

// Three single pixels hold all four edges: 0,0 the left and the top, 11,4 the right, 5,8 the
// bottom. The crop rectangle is therefore the whole 12 x 9 image.
PcxImage edgeToEdge() {
  PcxImage image = fixture::makeImage(12, 9);
  fixture::fillRect(image, 0, 0, 1, 1, 3);
  fixture::fillRect(image, 11, 4, 1, 1, 4);
  fixture::fillRect(image, 5, 8, 1, 1, 5);
  return image;
}

// The filled block lies clear of every edge, so there is a border to remove; the tests expect the
// 24-bit file to be left as it is all the same.
PcxImage colourImage() {
  PcxImage image = fixture::makeImage(10, 6, 24);
  fixture::fillRect(image, 3, 2, 2, 2, 77);
  return image;
}

class CropRunTest : public fixture::ScratchRun {};

TEST_F(CropRunTest, HundredByEightyExampleShiftsLaterLinkedSprites) {
  PcxImage big = hundredByEighty();
  std::vector<uint8_t> bigFile = put("big.pcx", big);
  std::vector<uint8_t> edgeFile = put("edge.pcx", edgeToEdge());
  // Each file is named twice with different axes, so the second pair are links by name. They carry
  // no pixels of their own and must take over the shift of the crop made for their target.
  run({"-c"}, std::string(kIndividualArchive) + sprite("big.pcx", 50, 79) +
                  sprite("edge.pcx", 7, 8) + sprite("big.pcx", 30, 20) +
                  sprite("edge.pcx", 1, 2) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("big.pcx (100x80) cropped 10,5 -> 59,79\n"));
  // The crop message is for images that lose something; this one keeps its full size.
  EXPECT_FALSE(printedLine("edge.pcx (12x9)"));

  ArchiveContents contents = archive();
  const std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 4u);
  const SpriteEntry& cropped = sprites[0];
  // The axis moves with the new top left corner: 50 - 10 = 40 and 79 - 5 = 74.
  EXPECT_EQ(cropped.subheader.axisX, 40);
  EXPECT_EQ(cropped.subheader.axisY, 74);
  // Nothing is left out of the stored data here: with individual palettes the sprite keeps its
  // own.
  EXPECT_EQ(cropped.subheader.dataLength, cropped.storedLength);
  expectStoredImage(contents.storedBytes(cropped), piece(big, 10, 5, 50, 75));

  // Content on all four edges: re-encoded, but nothing moves.
  const SpriteEntry& whole = sprites[1];
  EXPECT_EQ(whole.subheader.axisX, 7);
  EXPECT_EQ(whole.subheader.axisY, 8);
  expectStoredImage(contents.storedBytes(whole), piece(edgeToEdge(), 0, 0, 12, 9));

  const SpriteEntry& linkedBig = sprites[2];
  EXPECT_TRUE(linkedBig.isLinked());
  EXPECT_EQ(linkedBig.subheader.linkIndex, 0);
  // 30 - 10 = 20 and 20 - 5 = 15, the same shift as for sprite 0.
  EXPECT_EQ(linkedBig.subheader.axisX, 20);
  EXPECT_EQ(linkedBig.subheader.axisY, 15);
  const SpriteEntry& linkedEdge = sprites[3];
  EXPECT_EQ(linkedEdge.subheader.linkIndex, 1);
  EXPECT_EQ(linkedEdge.subheader.axisX, 1);
  EXPECT_EQ(linkedEdge.subheader.axisY, 2);

  int64_t storedTotal = cropped.storedLength + whole.storedLength;
  // Cropping saves the difference between the files and what is stored for them. Linking saves the
  // full length of the original files, not of their cropped versions, so the two sums can be
  // added.
  int64_t savedByCropping = static_cast<int64_t>(bigFile.size() + edgeFile.size()) - storedTotal;
  int64_t savedByLinking = static_cast<int64_t>(bigFile.size() + edgeFile.size());
  // 512 is the archive header and 64 two 32-byte subheaders, one for each sprite stored with data;
  // the subheaders of the two links are not in this total.
  EXPECT_TRUE(printedLine(bytesTotalLine(512 + 64 + storedTotal, savedByLinking + savedByCropping)))
      << printed_;
  // The estimate reads the cropped header: 49 x 74 + 52, then 11 x 8 + 52.
  EXPECT_TRUE(printedLine("Estimated memory usage:  at least 3818 bytes\n")) << printed_;
  // This figure counts pixels, not file bytes: 100 * 80 - 50 * 75 = 4250. The edge image adds 0,
  // and the link to the big one does not count its saving again.
  EXPECT_TRUE(printedLine("                         4250 bytes saved by cropping\n"));
}

// With no content there is no rectangle to keep, yet a sprite needs at least one pixel. The last
// one, at 29,19, stays; the axis moves from 0,0 to -29,-19, and 30 * 20 - 1 = 599 pixels are
// saved.
TEST_F(CropRunTest, EmptyImageBecomesItsBottomRightPixel) {
  put("empty.pcx", fixture::makeImage(30, 20));
  run({"-c"}, std::string(kIndividualArchive) + sprite("empty.pcx", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("empty.pcx (30x20) cropped 29,19 -> 29,19\n"));
  ArchiveContents contents = archive();
  const std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 1u);
  EXPECT_EQ(sprites[0].subheader.axisX, -29);
  EXPECT_EQ(sprites[0].subheader.axisY, -19);
  expectStoredImage(contents.storedBytes(sprites[0]),
                    piece(fixture::makeImage(30, 20), 29, 19, 1, 1));
  EXPECT_TRUE(printedLine("                         599 bytes saved by cropping\n"));
}

TEST_F(CropRunTest, QuietLevelsHideOnlyTheCropMessage) {
  PcxImage big = hundredByEighty();
  put("big.pcx", big);
  put("rgb.pcx", colourImage());
  const std::string script =
      std::string(kIndividualArchive) + sprite("big.pcx", 0, 0) + sprite("rgb.pcx", 0, 0) + "\n";
  struct Level {
    std::vector<std::string> args;
    bool cropMessage, summary;
  };
  // -q hides the crop message and the saving in the summary, -s the crop message alone. The line
  // about the 24-bit image appears at each level, and that image does not make the run fail.
  for (const Level& level : {Level{{"-c"}, true, true}, Level{{"-c", "-q"}, false, false},
                             Level{{"-s", "-c"}, false, true}}) {
    SCOPED_TRACE(level.args.back());
    run(level.args, script);
    ASSERT_EQ(status_, 0) << printed_;
    EXPECT_EQ(printedLine("big.pcx (100x80) cropped 10,5 -> 59,79\n"), level.cropMessage);
    EXPECT_TRUE(printedLine("Can't crop non 8-bit image: rgb.pcx\n"));
    EXPECT_EQ(printedLine("                         4250 bytes saved by cropping\n"),
              level.summary);
  }
}

// A colour image is stored as its file, whole, even where the sprite uses
// the previous palette; the 8-bit sprite after it loses its re-encoded
// palette instead.
TEST_F(CropRunTest, SamePaletteOnColourAndCroppedSprites) {
  // Filled to all its edges, so it is re-encoded without being cropped and supplies the palette
  // the later sprites share.
  PcxImage first = fixture::makeImage(8, 8);
  fixture::fillRect(first, 0, 0, 8, 8, 2);
  std::vector<uint8_t> firstFile = put("first.pcx", first);
  std::vector<uint8_t> colourFile = put("rgb.pcx", colourImage());
  PcxImage big = hundredByEighty();
  std::vector<uint8_t> bigFile = put("big.pcx", big);
  run({"-c"}, std::string(kSharedArchive) + sprite("first.pcx", 0, 0) +
                  sprite("rgb.pcx", 4, 5) + sprite("big.pcx", 50, 79) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("Can't crop non 8-bit image: rgb.pcx\n"));

  ArchiveContents contents = archive();
  const std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 3u);
  const SpriteEntry& colour = sprites[1];
  EXPECT_EQ(colour.subheader.samePalette, 1);
  EXPECT_EQ(colour.subheader.axisX, 4);
  EXPECT_EQ(colour.subheader.axisY, 5);
  // The full file length, although samePalette is set: a 24-bit file has no palette at its end,
  // and cutting 768 bytes would remove pixels.
  EXPECT_EQ(colour.subheader.dataLength, static_cast<int32_t>(colourFile.size()));
  EXPECT_EQ(contents.storedBytes(colour), colourFile);

  const SpriteEntry& cropped = sprites[2];
  EXPECT_EQ(cropped.subheader.samePalette, 1);
  // dataLength still counts the palette, while the bytes in the archive are 768 fewer.
  EXPECT_EQ(cropped.storedLength, cropped.subheader.dataLength - 768);
  EXPECT_EQ(cropped.subheader.axisX, 40);
  // The stored bytes end with the palette marker; the palette itself is
  // the one left out.
  std::vector<uint8_t> restored = contents.storedBytes(cropped);
  restored.insert(restored.end(), big.palette.begin(), big.palette.end());
  expectStoredImage(restored, piece(big, 10, 5, 50, 75));

  EXPECT_TRUE(printedLine("Total number of unique palettes:  1\n"));
  // Only the two 8-bit sprites count, each with its own stored lengths.
  int64_t savedByCropping =
      static_cast<int64_t>(firstFile.size()) - sprites[0].storedLength +
      (static_cast<int64_t>(bigFile.size()) - 768) - cropped.storedLength;
  // 96 is three 32-byte subheaders. In the saving above, 768 is first taken off the big file,
  // since its palette is left out because it is shared and not because of the crop.
  int64_t total = 512 + 96 + sprites[0].storedLength + colour.storedLength +
                  cropped.storedLength;
  EXPECT_TRUE(printedLine(bytesTotalLine(total, savedByCropping))) << printed_;
  EXPECT_TRUE(printedLine("                         4250 bytes saved by cropping\n"));
}

TEST_F(CropRunTest, AxisWrapsWithinSixteenBits) {
  put("big.pcx", hundredByEighty());
  run({"-c"}, std::string(kIndividualArchive) + sprite("big.pcx", -32765, -32768) +
                  sprite("big.pcx", -32768, 32767) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  ArchiveContents contents = archive();
  const std::vector<SpriteEntry> sprites = allSprites(contents);
  ASSERT_EQ(sprites.size(), 2u);
  // Axes are stored in 16 bits and wrap modulo 65536: -32765 - 10 = -32775, and adding 65536 gives
  // 32761. In the linked sprite only X wraps; its Y is simply 32767 - 5 = 32762.
  EXPECT_EQ(sprites[0].subheader.axisX, 32761);  // -32765 - 10
  EXPECT_EQ(sprites[0].subheader.axisY, 32763);  // -32768 - 5
  EXPECT_EQ(sprites[1].subheader.axisX, 32758);  // linked: -32768 - 10
  EXPECT_EQ(sprites[1].subheader.axisY, 32762);
}

// The image library never sees the file's name, so no character in it is
// taken as anything but part of the name.
TEST_F(CropRunTest, NameWithHashIsJustAName) {
  put("a#b.pcx", hundredByEighty());
  run({"-c"}, std::string(kIndividualArchive) + sprite("a#b.pcx", 0, 0) + "\n");
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_TRUE(printedLine("a#b.pcx (100x80) cropped 10,5 -> 59,79\n"));
}

// One way to spoil a valid file: damage edits a copy of its bytes in place and may also shorten
// it.
struct Malformed {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> damage;
};

// Overwrites the four little-endian window fields at bytes 4..11 of the PCX header, so the file
// must hold at least 12 bytes. The maxima are inclusive: 0 to 16383 is a width of 16384, and 0 to
// 0xFFFF one of 65536.
void setWindow(std::vector<uint8_t>& file, uint16_t xMin, uint16_t yMin, uint16_t xMax,
               uint16_t yMax) {
  encodeFixed16(&file[4], xMin);
  encodeFixed16(&file[6], yMin);
  encodeFixed16(&file[8], xMax);
  encodeFixed16(&file[10], yMax);
}

// Every check a graphic file must pass before it is decoded. Each damaged
// file ends the run with its two lines and status 1, and leaves the archive
// with its placeholder and the sprite stored before.
TEST_F(CropRunTest, MalformedFilesEndTheRun) {
  // Each entry starts from the same valid 8 x 6 file. Bytes 0, 2, 3 and 65 are manufacturer,
  // encoding, bits per pixel and planes, 66 the bytes per line, here 7 for a width of 8. Pixel
  // data starts at 128, where 0xCA is a run of 10 in a row of 8. The palette marker is 769 bytes
  // from the end, ahead of 768 palette bytes, so cutting a single byte already misplaces it.
  const Malformed cases[] = {
      {"empty file", [](std::vector<uint8_t>& f) { f.clear(); }},
      {"127 bytes", [](std::vector<uint8_t>& f) { f.resize(127); }},
      {"68-byte header, 65536 x 65536 window",
       [](std::vector<uint8_t>& f) { f.resize(68); setWindow(f, 0, 0, 0xFFFF, 0xFFFF); }},
      {"128-byte header, 16384 x 16384 window",
       [](std::vector<uint8_t>& f) { f.resize(128); setWindow(f, 0, 0, 16383, 16383); }},
      {"manufacturer 5", [](std::vector<uint8_t>& f) { f[0] = 5; }},
      {"encoding 0", [](std::vector<uint8_t>& f) { f[2] = 0; }},
      {"2 bits in 4 planes", [](std::vector<uint8_t>& f) { f[3] = 2; f[65] = 4; }},
      {"2 planes", [](std::vector<uint8_t>& f) { f[65] = 2; }},
      {"4 planes", [](std::vector<uint8_t>& f) { f[65] = 4; }},
      {"xmax below xmin", [](std::vector<uint8_t>& f) { setWindow(f, 8, 0, 7, 5); }},
      {"ymax below ymin", [](std::vector<uint8_t>& f) { setWindow(f, 0, 9, 7, 5); }},
      {"width 16385", [](std::vector<uint8_t>& f) { setWindow(f, 0, 0, 16384, 5); }},
      {"height 16385", [](std::vector<uint8_t>& f) { setWindow(f, 0, 0, 7, 16384); }},
      {"16384 x 1954 pixels", [](std::vector<uint8_t>& f) { setWindow(f, 0, 0, 16383, 1953); }},
      {"bytes per line below width", [](std::vector<uint8_t>& f) { encodeFixed16(&f[66], 7); }},
      {"data end early", [](std::vector<uint8_t>& f) { f.erase(f.begin() + 128, f.begin() + 132); }},
      {"truncated file", [](std::vector<uint8_t>& f) { f.resize(f.size() - 1); }},
      {"run across the row end", [](std::vector<uint8_t>& f) { f[128] = 0xCA; }},
      {"no palette marker", [](std::vector<uint8_t>& f) { f[f.size() - 769] = 0; }},
  };
  PcxImage good = fixture::makeImage(5, 5);
  fixture::fillRect(good, 1, 1, 2, 2, 1);
  put("good.pcx", good);
  // 8 x 6 with an all-zero first row: it starts with the run C8 00.
  PcxImage base = fixture::makeImage(8, 6);
  fixture::fillRect(base, 1, 1, 6, 5, 9);
  const std::vector<uint8_t> valid = fixture::encodePcx(base);
  // The run case above replaces this count byte. If the encoder wrote the row in another way, that
  // case would damage something else.
  ASSERT_EQ(valid[128], 0xC8);

  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = valid;
    c.damage(bad);
    ASSERT_TRUE(fixture::writeFile("bad.pcx", bad));
    // Giving -c a second time changes nothing and stands for the normal level, so the two closing
    // lines are required at all three levels.
    for (const char* quiet : {"-c", "-q", "-s"}) {
      // The sprite after the bad one must never be reached: the single sprite expected below is
      // the first good.pcx.
      run({"-c", quiet}, std::string(kIndividualArchive) + sprite("good.pcx", 0, 0) +
                             sprite("bad.pcx", 0, 0) + sprite("good.pcx", 0, 0) + "\n");
      EXPECT_EQ(status_, 1);
      const std::string ending = "Can't load file: bad.pcx\nRead and crop error\n\n";
      ASSERT_GE(printed_.size(), ending.size());
      EXPECT_EQ(printed_.substr(printed_.size() - ending.size()), ending);
      ArchiveContents contents = archive();
      const std::vector<SpriteEntry> sprites = allSprites(contents);
      // The first 512 bytes are still zeros, as the real header is missing from an archive whose
      // run failed.
      EXPECT_FALSE(contents.signatureFound);
      const std::vector<uint8_t> bytes = fixture::readFile("out.kpx");
      EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 512),
                std::vector<uint8_t>(512, 0));
      ASSERT_EQ(sprites.size(), 1u);
      // Walking the chain from the stored sprite must lead exactly to the end of the file, so the
      // refused file has left no partial data behind it.
      EXPECT_EQ(contents.chainEnd, ChainEnd::AtFileEnd);
    }
  }
}

}  // namespace
}  // namespace celbind
