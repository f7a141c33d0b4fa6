#include "pictures/anim_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

#include "archive/archive_fixture.h"
#include "inspect/inspect_command.h"
#include "palette/palette_file.h"
#include "testing/gif_probe.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::GifAnimation;
using fixture::GifFrame;
using fixture::PcxImage;

struct Outcome {
  int status = 0;
  std::string out, err;
};

// An 8-bit image whose every pixel is told apart by its position, index 0
// (transparent) included.
PcxImage patterned(int width, int height, int seed) {
  PcxImage image = fixture::makeImage(width, height);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>((i * 5 + seed) % 13);
  return image;
}

PcxImage withPalette(PcxImage image, uint8_t seed) {
  for (size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = static_cast<uint8_t>(i * seed + 3);
  return image;
}

std::vector<uint8_t> coloursOf(const PcxImage& image) { return {image.palette.begin(), image.palette.end()}; }

SpriteSubheader subheader(int16_t group, int16_t image, int16_t axisX, int16_t axisY) {
  SpriteSubheader sub;
  sub.group = group;
  sub.image = image;
  sub.axisX = axisX;
  sub.axisY = axisY;
  return sub;
}

// Group 1 holds, in chain order (not image order): image 1, image 0 stored
// without its palette, a linked image 2 with an axis of its own, image 3 in
// a palette of its own, a damaged image 4 and a 24-bit image 5. Group 2 has
// one sprite, whose palette is a third one.
struct WalkArchive {
  PcxImage first = patterned(4, 3, 1);                      // sprite 0: group 1, image 1
  PcxImage second = patterned(3, 5, 2);                     // sprite 1: image 0, first's palette
  PcxImage other = withPalette(patterned(2, 2, 3), 5);      // sprite 2: group 2
  PcxImage own = withPalette(patterned(5, 2, 4), 11);       // sprite 4: image 3
  std::vector<uint8_t> bytes;

  WalkArchive() {
    fixture::ArchiveBuilder builder;
    add(builder, subheader(1, 1, 1, 2), fixture::encodePcx(first));
    SpriteSubheader sub = subheader(1, 0, 0, 0);
    sub.samePalette = 1;
    const std::vector<uint8_t> secondFile = fixture::encodePcx(second);
    sub.dataLength = static_cast<int32_t>(secondFile.size());
    builder.add(sub, std::vector<uint8_t>(secondFile.begin(), secondFile.end() - 768));
    add(builder, subheader(2, 0, 0, 0), fixture::encodePcx(other));
    SpriteSubheader link = subheader(1, 2, 3, 0);
    link.linkIndex = 0;
    builder.add(link);
    add(builder, subheader(1, 3, 2, 1), fixture::encodePcx(own));
    // A sound header of 2 x 6 pixels, then the palette with no image data.
    std::vector<uint8_t> damaged = fixture::encodePcx(patterned(2, 6, 5));
    damaged.erase(damaged.begin() + 128, damaged.end() - 769);
    add(builder, subheader(1, 4, 0, 0), damaged);
    add(builder, subheader(1, 5, 1, 1), fixture::encodePcx(fixture::makeImage(3, 3, 24)));
    bytes = builder.finished();
  }

  static void add(fixture::ArchiveBuilder& builder, SpriteSubheader sub, const std::vector<uint8_t>& file) {
    sub.dataLength = static_cast<int32_t>(file.size());
    builder.add(sub, file);
  }
};

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "anim-XXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    archive_ = path("walk.kpx");
    ASSERT_TRUE(fixture::writeFile(archive_, walk_.bytes));
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  Outcome inspect(std::vector<std::string> args) {
    std::ostringstream out, err;
    Outcome run;
    run.status = runInspect(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  GifAnimation decode(const std::string& name) {
    GifAnimation animation;
    std::string error;
    EXPECT_TRUE(fixture::decodeGifFile(name, animation, &error)) << error;
    return animation;
  }

  std::string dir_;
  std::string archive_;
  WalkArchive walk_;
};

// What a viewer shows: `image` at (left, top) of the canvas, every pixel
// repeated `scale` times each way, in `colours`, index 0 transparent; and
// nothing anywhere else.
fixture::ShownPicture sprite(const GifAnimation& gif, const PcxImage& image, int left, int top, int scale,
                             const std::vector<uint8_t>& colours) {
  fixture::ShownPicture picture(static_cast<size_t>(gif.width * gif.height), 0);
  for (int y = 0; y < image.height * scale; ++y) {
    for (int x = 0; x < image.width * scale; ++x) {
      const uint8_t index = image.pixels[static_cast<size_t>((y / scale) * image.width + x / scale)];
      if (index == 0) continue;
      const size_t c = 3 * size_t{index};
      picture[static_cast<size_t>((top * scale + y) * gif.width + left * scale + x)] =
          0xff000000u | (uint32_t{colours[c]} << 16) | (uint32_t{colours[c + 1]} << 8) | colours[c + 2];
    }
  }
  return picture;
}

fixture::ShownPicture blank(const GifAnimation& gif) {
  return fixture::ShownPicture(static_cast<size_t>(gif.width * gif.height), 0);
}

// Every frame as the GIF library's decoder shows it, and ImageMagick's too
// where it is installed, is the expected picture, pixel for pixel; and on
// the second loop too, played on over what the first left (the last
// frame's disposal must clear what the first frame leaves transparent).
bool imageMagickInstalled() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

void expectShown(const std::string& file, const GifAnimation& gif, const std::vector<fixture::ShownPicture>& expected) {
  GifAnimation twice = gif;
  twice.frames.insert(twice.frames.end(), gif.frames.begin(), gif.frames.end());
  const std::vector<fixture::ShownPicture> shown = fixture::composeFrames(twice);
  ASSERT_EQ(shown.size(), 2 * expected.size());
  for (size_t k = 0; k < shown.size(); ++k) {
    EXPECT_TRUE(shown[k] == expected[k % expected.size()])
        << "frame " << k % expected.size() << (k < expected.size() ? "" : ", second loop");
  }
  if (!imageMagickInstalled()) return;
  std::vector<fixture::ShownPicture> outside;
  ASSERT_TRUE(fixture::composeWithImageMagick(file, gif, outside));
  ASSERT_EQ(outside.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_TRUE(outside[k] == expected[k]) << "ImageMagick, frame " << k;
}

TEST_F(AnimTest, FramesInImageOrderOnTheirAxesInTheirOwnColours) {
  const std::string out = path("walk.gif");
  const Outcome run = inspect({"anim", archive_, "1", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "wrote " + out + " (8 x 10 pixels, 6 frames at scale 1, 100 ms each)\n");
  EXPECT_EQ(run.err,
            "note: sprite 5 (group 1, image 4) shows nothing: bad data\n"
            "note: sprite 6 (group 1, image 5) shows nothing: not an 8-bit image\n");

  // Around the axis the frames reach 3 left, 3 right, 2 up and 6 down; with
  // the margin the axis falls on (4, 3).
  const GifAnimation gif = decode(out);
  EXPECT_EQ(gif.width, 8);
  EXPECT_EQ(gif.height, 10);
  EXPECT_EQ(gif.loops, 0);
  const std::vector<uint8_t> firstColours = coloursOf(walk_.first);
  ASSERT_EQ(gif.frames.size(), 6u);
  expectShown(out, gif,
              {sprite(gif, walk_.second, 4, 3, 1, firstColours),  // image 0, the previous sprite's palette
               sprite(gif, walk_.first, 3, 1, 1, firstColours),   // image 1
               sprite(gif, walk_.first, 1, 3, 1, firstColours),   // image 2, linked to sprite 0, its own axis
               sprite(gif, walk_.own, 2, 2, 1, coloursOf(walk_.own)),  // image 3, a palette of its own
               blank(gif),                                        // image 4, damaged
               blank(gif)});                                      // image 5, 24-bit
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    EXPECT_EQ(gif.frames[i].transparent, 0) << i;
    EXPECT_EQ(gif.frames[i].delay, 10) << i;
  }
  // The frames that show nothing store one transparent pixel.
  for (const size_t i : {4, 5}) EXPECT_EQ(gif.frames[i].indices, std::vector<uint8_t>(1, 0)) << i;
}

TEST_F(AnimTest, ImageRangeScaleAndDelay) {
  const std::string out = path("part.gif");
  const Outcome run = inspect({"anim", "--images", "1-3", "--scale", "2", "--delay", "44", archive_, "1", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Images 1 to 3 reach 3 left, 3 right, 2 up and 3 down: 8 x 7, doubled.
  const GifAnimation gif = decode(out);
  EXPECT_EQ(gif.width, 16);
  EXPECT_EQ(gif.height, 14);
  ASSERT_EQ(gif.frames.size(), 3u);
  expectShown(out, gif,
              {sprite(gif, walk_.first, 3, 1, 2, coloursOf(walk_.first)), sprite(gif, walk_.first, 1, 3, 2, coloursOf(walk_.first)),
               sprite(gif, walk_.own, 2, 2, 2, coloursOf(walk_.own))});
  EXPECT_EQ(gif.frames[0].delay, 4);  // 44 ms to the nearest hundredth
}

// The GIF counts hundredths of a second: a delay is rounded to the nearest,
// half up, never cut.
TEST_F(AnimTest, DelayIsRoundedToTheNearestHundredth) {
  const std::string out = path("delay.gif");
  for (const auto& [ms, hundredths] : std::vector<std::pair<std::string, int>>{{"15", 2}, {"14", 1}, {"5", 1}, {"0", 0}}) {
    const Outcome run = inspect({"anim", "--force", "--delay", ms, archive_, "1", out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(", " + std::to_string(hundredths * 10) + " ms each)"), std::string::npos) << run.out;
    EXPECT_EQ(decode(out).frames[0].delay, hundredths) << ms;
  }
}

// With a timing file each frame has its own delay, rounded on the running
// total: six frames of 33 ms last 198 ms, 20 hundredths, where rounding
// each would make 18. A group's direction orders the frames; a frame the
// file leaves out has --delay's time.
TEST_F(AnimTest, TimingFileGivesEachFrameItsDelayAndTheGroupItsDirection) {
  const std::string out = path("timed.gif");
  const std::string timing = path("timing.csv");
  const struct {
    std::string file;
    std::vector<std::string> options;
    std::vector<int> delays;  // the order shows in where the frames of their own times fall
    std::string said;
  } cases[] = {
      {"1,*,33\n", {}, {3, 4, 3, 3, 4, 3}, "6 frames at scale 1, 30 to 40 ms a frame, 200 ms a loop)"},
      {"1,*,,pingpong_reverse\n1,2,250\n", {"--delay", "40", "--images", "0-3"}, {4, 25, 4, 4, 4, 25},
       "6 frames at scale 1, 40 to 250 ms a frame, 660 ms a loop, pingpong_reverse)"},
      {"walk,*,,reverse\nwalk,1,70\n", {"--groups", path("groups.txt"), "--images", "1-3"}, {10, 10, 7},
       "3 frames at scale 1, 70 to 100 ms a frame, 270 ms a loop, reverse)"},
  };
  const auto writeText = [](const std::string& name, const std::string& text) {
    return fixture::writeFile(name, std::vector<uint8_t>(text.begin(), text.end()));
  };
  ASSERT_TRUE(writeText(path("groups.txt"), "walk 1\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(writeText(timing, c.file));
    std::vector<std::string> args = {"anim", "--force", "--timing", timing};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {archive_, "1", out});
    const Outcome run = inspect(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    const GifAnimation gif = decode(out);
    std::vector<int> delays;
    for (const GifFrame& frame : gif.frames) delays.push_back(frame.delay);
    EXPECT_EQ(delays, c.delays);
  }
}

TEST_F(AnimTest, PaletteSwapFromASpriteOrAFile) {
  PaletteColours swap{};
  for (size_t i = 0; i < swap.size(); ++i) swap[i] = static_cast<uint8_t>(255 - i % 256);
  const std::string file = path("swap.gpl");
  ASSERT_TRUE(fixture::writeFile(file, writePaletteFile(PaletteFileKind::Gimp, swap, "swap")));
  const struct {
    std::string value;
    std::vector<uint8_t> colours;
  } cases[] = {
      {"2", coloursOf(walk_.other)},
      {file, std::vector<uint8_t>(swap.begin(), swap.end())},
  };
  for (const auto& c : cases) {
    const std::string out = path("swap.gif");
    const Outcome run = inspect({"anim", "--force", "--images", "0-3", "--palette", c.value, archive_, "1", out});
    ASSERT_EQ(run.status, 0) << run.err;
    const GifAnimation gif = decode(out);
    SCOPED_TRACE(c.value);
    expectShown(out, gif,
                {sprite(gif, walk_.second, 4, 3, 1, c.colours), sprite(gif, walk_.first, 3, 1, 1, c.colours),
                 sprite(gif, walk_.first, 1, 3, 1, c.colours), sprite(gif, walk_.own, 2, 2, 1, c.colours)});
    for (const GifFrame& frame : gif.frames) EXPECT_FALSE(frame.localPalette) << c.value;
  }
}

TEST_F(AnimTest, RefusalsWriteNothing) {
  const std::string out = path("no.gif");
  std::vector<uint8_t> shortAct(500, 1);
  ASSERT_TRUE(fixture::writeFile(path("bad.act"), shortAct));
  const std::string usage = kAnimUsage;
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"anim", archive_, "7", out}, "celbind-inspect: " + archive_ + " has no sprite in group 7\n"},
      {{"anim", "--images", "6-9", archive_, "1", out},
       "celbind-inspect: " + archive_ + " has no sprite in group 1 with an image number from 6 to 9\n"},
      {{"anim", "--images", "3-1", archive_, "1", out}, usage},
      {{"anim", "--scale", "9", archive_, "1", out}, usage},
      {{"anim", "--delay", "1e3", archive_, "1", out}, usage},
      {{"anim", archive_, "one", out}, usage},
      {{"anim", "--palette", path("bad.act"), archive_, "1", out},
       "celbind-inspect: " + path("bad.act") + ": not a palette file (772 or 768 bytes expected, 500 found)\n"},
      {{"anim", "--palette", path("colours.png"), archive_, "1", out},
       "celbind-inspect: " + path("colours.png") + ": not a palette file name (.act, .pal or .gpl expected)\n"},
      {{"anim", "--palette", "6", archive_, "1", out},
       "celbind-inspect: --palette 6: sprite 6 is not an 8-bit image: it has no palette\n"},
      {{"anim", "--palette", "9", archive_, "1", out}, "celbind-inspect: --palette 9: no sprite 9: the archive holds 7\n"},
      {{"anim", "--force", archive_, "1", archive_}, "celbind-inspect: " + archive_ + " is the archive itself\n"},
  };
  for (const auto& c : cases) {
    const Outcome run = inspect(c.args);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(out)) << c.err;
  }
  EXPECT_EQ(fixture::readFile(archive_), walk_.bytes);
}

TEST_F(AnimTest, AnExistingFileIsReplacedOnlyWithForceAndNeverThroughALink) {
  const std::string out = path("walk.gif");
  const std::string victim = path("victim");
  ASSERT_TRUE(fixture::writeFile(victim, {'k', 'e', 'e', 'p'}));
  ASSERT_EQ(symlink(victim.c_str(), out.c_str()), 0);
  const Outcome refused = inspect({"anim", archive_, "1", out});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "celbind-inspect: " + out + " exists; --force replaces it\n");

  const Outcome run = inspect({"anim", "--force", archive_, "2", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fixture::readFile(victim), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(std::filesystem::is_symlink(out));
  const GifAnimation gif = decode(out);
  ASSERT_EQ(gif.frames.size(), 1u);
  expectShown(out, gif, {sprite(gif, walk_.other, 1, 1, 1, coloursOf(walk_.other))});
}

// Frames that move, repeat, shrink, grow, change palette and leave pixels
// as they were: every frame is still shown exactly, whatever each stores.
TEST_F(AnimTest, EveryFrameIsShownExactlyWhateverEachStores) {
  std::mt19937 random(7);
  const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  PcxImage base = patterned(9, 7, 1);
  for (uint8_t& pixel : base.pixels) pixel = static_cast<uint8_t>(pick(0, 3) == 0 ? 0 : pixel);
  // 400 colours in all, more than one table holds: some frames need their own.
  const PcxImage palettes[] = {base, withPalette(base, 3), withPalette(base, 7)};
  struct Made {
    PcxImage image;
    int axisX, axisY;
  };
  std::vector<Made> frames;
  for (int k = 0; k < 24; ++k) {
    Made made{palettes[pick(0, 2)], pick(0, 4), pick(0, 4)};
    if (k % 4 == 1 && !frames.empty()) made = frames.back();  // the same again
    if (k % 4 == 2) {                                          // a few pixels changed
      made = frames.back();
      for (int i = 0; i < 3; ++i) made.image.pixels[static_cast<size_t>(pick(0, 62))] = static_cast<uint8_t>(pick(0, 200));
    }
    if (k % 4 == 3) made.image = withPalette(patterned(pick(1, 12), pick(1, 9), k), static_cast<uint8_t>(k));
    frames.push_back(made);
  }
  fixture::ArchiveBuilder builder;
  for (size_t k = 0; k < frames.size(); ++k) {
    WalkArchive::add(builder, subheader(3, static_cast<int16_t>(k), static_cast<int16_t>(frames[k].axisX),
                                        static_cast<int16_t>(frames[k].axisY)),
                     fixture::encodePcx(frames[k].image));
  }
  const std::string archive = path("moves.kpx"), out = path("moves.gif");
  ASSERT_TRUE(fixture::writeFile(archive, builder.finished()));
  const Outcome run = inspect({"anim", "--scale", "2", archive, "3", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const GifAnimation gif = decode(out);
  // The canvas: the reach around the axis of every frame, with the margin.
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const Made& made : frames) {
    left = std::max(left, made.axisX);
    top = std::max(top, made.axisY);
    right = std::max(right, made.image.width - made.axisX);
    bottom = std::max(bottom, made.image.height - made.axisY);
  }
  ASSERT_EQ(gif.width, (left + right + 2) * 2);
  ASSERT_EQ(gif.height, (top + bottom + 2) * 2);
  std::vector<fixture::ShownPicture> expected;
  size_t stored = 0;
  for (const Made& made : frames) {
    expected.push_back(sprite(gif, made.image, left + 1 - made.axisX, top + 1 - made.axisY, 2, coloursOf(made.image)));
  }
  for (const GifFrame& frame : gif.frames) stored += static_cast<size_t>(frame.width * frame.height);
  expectShown(out, gif, expected);
  // A repeated frame stores one transparent pixel (at scale 2, four).
  EXPECT_EQ(gif.frames[5].indices, std::vector<uint8_t>(4, 0));
  // Far less than every frame whole.
  EXPECT_LT(stored, frames.size() * static_cast<size_t>(gif.width * gif.height) / 2);
}

// A frame that shows nothing stores one transparent pixel, whatever its
// header claims: no pixel of the claimed size is made or coded.
TEST_F(AnimTest, AFrameThatShowsNothingCostsOnePixel) {
  fixture::PcxImage huge = fixture::makeImage(2, 2);
  std::vector<uint8_t> file = fixture::encodePcx(huge);
  file[8] = file[9] = file[10] = file[11] = 0;  // xMax = yMax = 16383: 16384 x 16384 claimed
  file[9] = file[11] = 0x3f;
  file[8] = file[10] = 0xff;
  fixture::ArchiveBuilder builder;
  WalkArchive::add(builder, subheader(4, 0, 0, 0), file);
  for (int16_t i = 1; i <= 4; ++i) {
    SpriteSubheader link = subheader(4, i, 0, 0);
    link.linkIndex = 0;
    builder.add(link);
  }
  const std::string archive = path("claims.kpx"), out = path("claims.gif");
  ASSERT_TRUE(fixture::writeFile(archive, builder.finished()));
  const Outcome run = inspect({"anim", archive, "4", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const GifAnimation gif = decode(out);
  EXPECT_EQ(gif.width, 16386);
  ASSERT_EQ(gif.frames.size(), 5u);
  for (const GifFrame& frame : gif.frames) {
    EXPECT_EQ(frame.width * frame.height, 1);
    EXPECT_EQ(frame.indices, std::vector<uint8_t>(1, 0));
  }
  EXPECT_LT(std::filesystem::file_size(out), 200u);
}

// Every group and image number a listing can show can be asked for.
TEST_F(AnimTest, NegativeNumbersAndTheEndOfOptions) {
  fixture::ArchiveBuilder builder;
  const PcxImage image = patterned(3, 3, 1);
  for (const int16_t number : {-32768, -5, -3, -1, 0, 2}) {
    WalkArchive::add(builder, subheader(-1, number, 0, 0), fixture::encodePcx(image));
    WalkArchive::add(builder, subheader(-32768, number, 0, 0), fixture::encodePcx(image));
  }
  const std::string archive = path("negative.kpx"), out = path("-1.gif");
  ASSERT_TRUE(fixture::writeFile(archive, builder.finished()));
  const struct {
    std::vector<std::string> args;
    size_t frames;
  } cases[] = {
      {{"anim", "--force", archive, "-1", out}, 6},
      {{"anim", "--force", "--images", "-5--1", archive, "-32768", out}, 3},
      {{"anim", "--force", "--images", "-3-0", archive, "-1", out}, 3},
      {{"anim", "--force", "--images", "-32768", archive, "-1", out}, 1},
      {{"anim", "--force", "--", archive, "-1", out}, 6},
      {{"anim", "--", archive, "-1", "--force"}, 6},  // after --, a name (in the test's folder)
  };
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  for (const auto& c : cases) {
    const std::string written = c.args.back();
    std::filesystem::remove(written);
    const Outcome run = inspect(c.args);
    ASSERT_EQ(run.status, 0) << c.args[2] << ": " << run.err;
    EXPECT_EQ(decode(written).frames.size(), c.frames) << c.args[3];
    std::filesystem::remove(written);
  }
  std::filesystem::current_path(before);
  for (const char* range : {"-5-", "--1", "-1--5", "-32769", "1--", "- 1"}) {
    EXPECT_EQ(inspect({"anim", "--images", range, archive, "-1", out}).err, kAnimUsage) << range;
  }
  EXPECT_EQ(inspect({"anim", archive, "-32769", out}).err, kAnimUsage);
}

}  // namespace
}  // namespace celbind
