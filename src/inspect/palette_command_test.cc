/*
 * Tests the palette command through runInspect, from the argument list to the file written. The
 * fixture's archive covers the ways a sprite can come by a palette: its own, an earlier sprite's,
 * one reached through a link, or none. One test reads the written files back, one checks which
 * sprite is named as the source, and one goes through the refusals.
 */
#include "inspect/palette_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "archive/archive_fixture.h"
#include "inspect/inspect_command.h"
#include "palette/palette_file.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::PcxImage;

// Different seeds give different palettes, so a test can tell whose palette was written.
PcxImage eightBit(uint8_t seed) {
  PcxImage image = fixture::makeImage(4, 4);
  fixture::fillRect(image, 1, 1, 2, 2, 7);
  // The cast wraps at 256: with seed 7, entry 1 is 8, entry 36 is 253 and entry 37 is 260 - 256 =
  // 4.
  for (size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = static_cast<uint8_t>(i * seed + 1);
  return image;
}

// The sprites are added in number order, and the tests name them by these numbers; inserting one
// in the middle would shift the expected messages.
class PaletteCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "palette-XXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    // 0: 24-bit, no palette to lend; 1: stored without a palette, none in
    // force; 2: a palette of its own; 3: stored without, using 2's; 4: linked
    // to 3; 5: damaged; 6: stored whole though its subheader says "same
    // palette as the previous sprite", so its own palette is the one shown;
    // 7: linked to 6.
    fixture::ArchiveBuilder builder;
    builder.addWhole(0, 0, fixture::encodePcx(fixture::makeImage(3, 3, 24)));
    builder.addWithoutPalette(0, 1, fixture::encodePcx(eightBit(3)));
    builder.addWhole(0, 2, fixture::encodePcx(swapped_));
    builder.addWithoutPalette(0, 3, fixture::encodePcx(eightBit(9)));
    builder.addLinked(0, 4, 3);
    std::vector<uint8_t> damaged = fixture::encodePcx(eightBit(5));
    // Keeps the 128-byte PCX header and the last 769 bytes, the palette with its marker byte, and
    // removes the pixel data between them. The palette is thus still there, yet the sprite must be
    // refused.
    damaged.erase(damaged.begin() + 128, damaged.end() - 769);
    builder.addWhole(0, 5, damaged);
    builder.addWhole(0, 6, fixture::encodePcx(wholeDespiteFlag_), /*samePalette=*/1);
    builder.addLinked(0, 7, 6);
    archive_ = dir_ + "/a.kpx";
    ASSERT_TRUE(fixture::writeFile(archive_, builder.finished()));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Uses new streams for each call, so `out` and `err` hold the text of this run alone.
  int inspect(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream outStream, errStream;
    const int status = runInspect(args, outStream, errStream);
    out = outStream.str();
    err = errStream.str();
    return status;
  }

  std::string dir_;
  std::string archive_;
  // These images are members because the tests compare the written palettes with the ones SetUp
  // stored.
  PcxImage swapped_ = eightBit(7);
  PcxImage wholeDespiteFlag_ = eightBit(11);
};

TEST_F(PaletteCommandTest, WritesThePaletteInForceInTheKindTheNameSays) {
  // The upper-case extension checks that the kind is recognised whatever the case.
  for (const char* name : {"p.act", "p.PAL", "p.gpl"}) {
    // All three lead to sprite 2: itself, sprite 3 through the palette in force, and sprite 4
    // through its link to 3. They write to the same name in turn, hence --force.
    for (const char* sprite : {"2", "3", "4"}) {
      const std::string file = dir_ + "/" + name;
      std::string out, err;
      ASSERT_EQ(inspect({"palette", "--force", archive_, sprite, file}, out, err), 0) << err;
      EXPECT_EQ(out, "wrote " + file + " (the palette of sprite " + sprite + ", stored with sprite 2)\n");
      PaletteFileKind kind;
      ASSERT_TRUE(paletteFileKindOf(file, kind));
      const std::vector<uint8_t> bytes = fixture::readFile(file);
      PaletteColours colours;
      std::string problem;
      // Parsing the file back lets one comparison of colours serve all three formats.
      ASSERT_TRUE(parsePaletteFile(kind, bytes.data(), bytes.size(), colours, problem)) << problem;
      EXPECT_EQ(colours, swapped_.palette) << name << " " << sprite;
    }
  }
}

TEST_F(PaletteCommandTest, ASpriteStoredWholeNamesItselfWhateverItsSubheaderSays) {
  // Sprite 7 is linked to 6, so both must name 6 as the source and not sprite 2, whose palette was
  // in force before.
  for (const char* sprite : {"6", "7"}) {
    const std::string file = dir_ + "/whole.act";
    std::string out, err;
    ASSERT_EQ(inspect({"palette", "--force", archive_, sprite, file}, out, err), 0) << err;
    EXPECT_EQ(out, "wrote " + file + " (the palette of sprite " + sprite + ", stored with sprite 6)\n");
    const std::vector<uint8_t> bytes = fixture::readFile(file);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), wholeDespiteFlag_.palette.begin())) << sprite;
  }
}

TEST_F(PaletteCommandTest, RefusalsNameWhatIsWrong) {
  const std::string out = dir_ + "/out.act";
  const std::string taken = dir_ + "/taken.pal";
  ASSERT_TRUE(fixture::writeFile(taken, {1}));
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"palette", archive_, "0", out}, "sprite 0 is not an 8-bit image: it has no palette"},
      {{"palette", archive_, "1", out}, "sprite 1 uses the previous palette, but no earlier sprite stored one"},
      {{"palette", archive_, "5", out}, "sprite 5 is damaged: its PCX data do not read"},
      {{"palette", archive_, "8", out}, "no sprite 8: the archive holds 8"},
      {{"palette", archive_, "2", dir_ + "/p.png"}, dir_ + "/p.png: not a palette file name (.act, .pal or .gpl expected)"},
      {{"palette", archive_, "2", taken}, taken + " exists; --force replaces it"},
  };
  for (const auto& c : cases) {
    std::string stdoutText, err;
    // Nothing may reach standard output on a refusal, and the complaint must be a single line.
    EXPECT_EQ(inspect(c.args, stdoutText, err), 2) << c.err;
    EXPECT_EQ(err, "celbind-inspect: " + c.err + "\n");
    EXPECT_EQ(stdoutText, "");
  }
  // No refused run may leave a new file behind or touch the one that was already there.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(fixture::readFile(taken), std::vector<uint8_t>{1});
  std::string stdoutText, err;
  // A sprite that is not a number is a bad line, answered with the usage and without the program's
  // name in front.
  EXPECT_EQ(inspect({"palette", archive_, "two", out}, stdoutText, err), 2);
  EXPECT_EQ(err, kPaletteUsage);
}

}  // namespace
}  // namespace celbind
