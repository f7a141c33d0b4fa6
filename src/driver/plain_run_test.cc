// The plain run reads a large file's head only and has the system copy the
// rest into the archive; a run under -f reads every file whole first. With
// no duplicates among the files both must leave the same archive and print
// the same.
#include <gtest/gtest.h>

#include "driver/run_fixture.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::kIndividualArchive;
using fixture::kSharedArchive;
using fixture::PcxImage;
using fixture::sprite;

class PlainRun : public fixture::ScratchRun {};

// A shared archive mixes every length rule: the first sprite keeps its
// palette, later 8-bit sprites lose their last 768 bytes (a large one
// copied past its head among them), a 24-bit file is
// kept whole, one sprite picks its own palette through the menu, a file
// just over 768 bytes keeps only 7 (its window fields past them count as 0
// in the memory estimate), and empty and tiny files.
TEST_F(PlainRun, CopiedFilesGiveTheArchiveOfFilesReadWhole) {
  PcxImage first = fixture::makeImage(20, 10);
  fixture::fillRect(first, 2, 2, 9, 5, 3);
  PcxImage second = fixture::makeImage(33, 12);
  fixture::fillRect(second, 0, 1, 30, 9, 200);
  PcxImage own = fixture::makeImage(7, 40);
  fixture::fillRect(own, 1, 1, 5, 30, 9);
  PcxImage noise = fixture::makeImage(300, 300);
  uint32_t state = 1;
  for (uint8_t& pixel : noise.pixels) {
    state = state * 1103515245u + 12345u;
    pixel = static_cast<uint8_t>(state >> 24);
  }
  const size_t noiseLength = putFile("noise.pcx", fixture::encodePcx(noise)).size();
  ASSERT_GT(noiseLength, 100000u);
  putFile("first.pcx", fixture::encodePcx(first));
  putFile("second.pcx", fixture::encodePcx(second));
  putFile("deep.pcx", fixture::encodePcx(fixture::makeImage(16, 16, 24)));
  putFile("own.pcx", fixture::encodePcx(own));
  std::vector<uint8_t> window(775, 0x55);
  const uint8_t fields[8] = {1, 0, 1, 0, 50, 0, 60, 0};  // Xmin, Ymin, Xmax, Ymax
  std::copy(fields, fields + 8, window.begin() + 4);
  putFile("window.bin", window);
  putFile("empty.bin", {});
  putFile("tiny.bin", {1, 2, 3, 4, 5});
  const std::string script = std::string(kSharedArchive) + sprite("first.pcx", 1, 2) +
                             sprite("second.pcx", 3, 4, 0, 1) + sprite("noise.pcx", 0, 0, 0, 3) +
                             sprite("deep.pcx", 0, 0, 0, 2) +
                             "#\n1\n1\n" + sprite("own.pcx", 0, 0, 1, 0) +
                             sprite("window.bin", 0, 0, 1, 1) + sprite("empty.bin", 0, 0, 1, 2) +
                             sprite("tiny.bin", 0, 0, 1, 3);

  run({}, script);
  ASSERT_EQ(status_, 0) << printed_;
  const std::string copiedOutput = printed_;
  const std::vector<uint8_t> copied = fixture::readFile("out.kpx");
  run({"-f"}, script);
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_EQ(copiedOutput, printed_);
  EXPECT_EQ(copied, fixture::readFile("out.kpx"));
  EXPECT_EQ(copied.size(), 512u + 8 * 32 + fixture::readFile("first.pcx").size() +
                               fixture::readFile("second.pcx").size() - 768 +
                               noiseLength - 768 +
                               fixture::readFile("deep.pcx").size() +
                               fixture::readFile("own.pcx").size() + 7 + 0 + 0);
}

// Under -p a file larger than its head is never read whole: its palette is
// read where it lies and the rest copied by the system. The palettes it
// compares and the archive it leaves must be those of a run under -f, which
// reads every file whole.
TEST_F(PlainRun, PaletteCheckOfCopiedFilesMatchesFilesReadWhole) {
  std::string script = kIndividualArchive;
  // Palettes 1, 1, 2, 2, 1: the second and fourth are left out; the last
  // one equals a palette stored before the last and is kept.
  const int palettes[] = {1, 1, 2, 2, 1};
  for (int i = 0; i < 5; ++i) {
    PcxImage noise = fixture::makeImage(300, 300);
    uint32_t state = static_cast<uint32_t>(i + 1);
    for (uint8_t& pixel : noise.pixels) {
      state = state * 1103515245u + 12345u;
      pixel = static_cast<uint8_t>(state >> 24);
    }
    for (size_t c = 0; c < noise.palette.size(); ++c) {
      noise.palette[c] = static_cast<uint8_t>(c * palettes[i]);
    }
    const std::string name = "large" + std::to_string(i) + ".pcx";
    ASSERT_GT(putFile(name, fixture::encodePcx(noise)).size(), 100000u);
    script += sprite(name, 0, 0, 0, i);
  }

  run({"-p"}, script);
  ASSERT_EQ(status_, 0) << printed_;
  const std::string copiedOutput = printed_;
  const std::vector<uint8_t> copied = fixture::readFile("out.kpx");
  const std::vector<SpriteEntry> sprites = allSprites(archive());
  ASSERT_EQ(sprites.size(), 5u);
  const bool leftOut[] = {false, true, false, true, false};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sprites[i].lacksPalette(), leftOut[i]) << i;
  run({"-p", "-f"}, script);
  ASSERT_EQ(status_, 0) << printed_;
  EXPECT_EQ(copiedOutput, printed_);
  EXPECT_EQ(copied, fixture::readFile("out.kpx"));
}

}  // namespace
}  // namespace celbind
