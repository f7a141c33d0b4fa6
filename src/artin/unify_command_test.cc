#include "artin/unify_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/format.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind {
namespace {

namespace fs = std::filesystem;
using fixture::PcxImage;

// Every file under a folder, hidden ones too, by its path there, with its
// bytes: what a run must leave as it found it.
using Snapshot = std::map<std::string, std::vector<uint8_t>>;

Snapshot snapshot(const std::string& folder) {
  Snapshot files;
  if (!fs::exists(folder)) return files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).generic_string();
    files[name] = entry.is_regular_file() ? fixture::readFile(entry.path().string()) : std::vector<uint8_t>{};
  }
  return files;
}

// The names of a snapshot, those under `leftOut` aside.
std::vector<std::string> namesOf(const Snapshot& files, const std::string& leftOut) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) {
    if (name != leftOut && name.rfind(leftOut + "/", 0) != 0) names.push_back(name);
  }
  return names;
}

// A 4 x 2 frame of index 1 with index `mark` at its first pixel; entry 1 of
// its palette is `colour`, the rest as makeImage gives.
std::vector<uint8_t> frame(uint8_t mark, uint32_t colour) {
  PcxImage image = fixture::makeImage(4, 2);
  fixture::fillRect(image, 0, 0, 4, 2, 1);
  fixture::fillRect(image, 0, 0, 1, 1, mark);
  image.palette[3] = static_cast<uint8_t>(colour >> 16);
  image.palette[4] = static_cast<uint8_t>(colour >> 8);
  image.palette[5] = static_cast<uint8_t>(colour);
  return fixture::encodePcx(image);
}

class UnifyCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "unify-XXXXXX";
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    fs::create_directory(path("art"));
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::vector<std::string> unify(UnifyRequest request) {
    std::string done;
    return unifyFrames(request, done);
  }

  std::string dir_;
};

// A frame that changes between its two reads ends the run after frames
// were written aside: the output folder is left exactly as it was, whether
// new (and below folders that are new too) or holding an earlier output
// that --force was to replace.
TEST_F(UnifyCommandTest, AFailedRunLeavesTheOutputFolderAsItFoundIt) {
  for (const char* name : {"a", "b", "c"}) {
    ASSERT_TRUE(fixture::writeFile(path("art/") + name + ".pcx", frame(1, 0x102030)));
  }
  UnifyRequest earlier;
  earlier.sources = {path("art")};
  earlier.outFolder = path("old");
  ASSERT_TRUE(unify(earlier).empty());
  const Snapshot before = snapshot(path("old"));
  ASSERT_EQ(before.size(), 5u);  // three frames, palette.act, palette.gpl

  struct Case {
    const char* what;
    std::string outFolder;
    bool force;
  };
  for (const Case& c : {Case{"a new folder", path("new"), false}, Case{"new folders", path("deep/er/new"), false},
                        Case{"over an earlier output", path("old"), true}}) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> top = namesOf(snapshot(dir_), "art");
    for (const char* name : {"a", "b", "c"}) {
      ASSERT_TRUE(fixture::writeFile(path("art/") + name + ".pcx", frame(1, 0x405060)));
    }
    UnifyRequest request;
    request.sources = {path("art")};
    request.outFolder = c.outFolder;
    request.force = c.force;
    std::vector<size_t> told;
    request.progress = [&](size_t written, size_t frames) {
      told.push_back(written);
      EXPECT_EQ(frames, 3u);
      // Two frames are written; the third now shows a colour its first read did not.
      if (written == 2) {
        ASSERT_TRUE(fixture::writeFile(path("art/c.pcx"), frame(1, 0x708090)));
      }
    };
    const std::vector<std::string> refusals = unify(request);
    EXPECT_EQ(refusals, std::vector<std::string>{path("art/c.pcx") + " cannot be written: it changed while it was read"});
    EXPECT_EQ(told, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(namesOf(snapshot(dir_), "art"), top) << "nothing made anywhere";
    EXPECT_TRUE(snapshot(path("old")) == before) << "the earlier output as it was";
  }
}

// With --force, a run that succeeds replaces the earlier output's files,
// every one, and leaves nothing of its own aside.
TEST_F(UnifyCommandTest, ARunThatSucceedsPutsEveryFileInPlace) {
  for (const char* name : {"a", "b"}) {
    ASSERT_TRUE(fixture::writeFile(path("art/") + name + ".pcx", frame(1, 0x102030)));
  }
  UnifyRequest request;
  request.sources = {path("art")};
  request.outFolder = path("out");
  ASSERT_TRUE(unify(request).empty());
  ASSERT_TRUE(fixture::writeFile(path("out/notes.txt"), {'k', 'e', 'p', 't'}));
  for (const char* name : {"a", "b"}) {
    ASSERT_TRUE(fixture::writeFile(path("art/") + name + ".pcx", frame(1, 0x405060)));
  }
  request.force = true;
  ASSERT_TRUE(unify(request).empty());
  Snapshot after = snapshot(path("out"));
  EXPECT_EQ(after.size(), 5u);
  EXPECT_EQ(after["notes.txt"], (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
  for (const char* name : {"a.pcx", "b.pcx"}) {
    PcxImage image;
    ASSERT_TRUE(fixture::decodePcx(after[name], &image)) << name;
    EXPECT_EQ(std::vector<uint8_t>(image.palette.begin() + 3, image.palette.begin() + 6),
              (std::vector<uint8_t>{0x40, 0x50, 0x60}))
        << name;
  }
  EXPECT_EQ(std::vector<uint8_t>(after["palette.act"].begin() + 3, after["palette.act"].begin() + 6),
            (std::vector<uint8_t>{0x40, 0x50, 0x60}));
}

// A source folder's axes file goes over whatever its rows name: a frame's
// row under the frame's new name, a row by group and image as it is, a row
// of a frame not written left out; a file of no such row still goes, its
// heading alone, for `new --axes` to find.
TEST_F(UnifyCommandTest, TheAxesFileGoesOverWithEveryRowThatStillApplies) {
  ASSERT_TRUE(fixture::writeFile(path("art/walk1.pcx"), frame(1, 0x102030)));
  ASSERT_TRUE(fixture::writeFile(path("art/walk2.pcx"), frame(1, 0x102030)));
  const struct {
    const char* given;
    const char* carried;
  } cases[] = {
      {"name,x,y\nwalk2.pcx,3,4\n", "name,x,y\nwalk2.pcx,3,4\n"},
      {"group,image,x,y,width,height\r\n0,2,3,4,4,2\r\n-1,0,1,1\r\n", "name,x,y\n0,2,3,4,4,2\n-1,0,1,1\n"},
      {"name,x,y\nwalk1.pcx,1,2\ngone.pcx,5,6\n0,1,7,8\n", "name,x,y\nwalk1.pcx,1,2\n0,1,7,8\n"},
      {"name,x,y\n", "name,x,y\n"},
      {"name,x,y\ngone.pcx,5,6\n", "name,x,y\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const std::string text = c.given;
    ASSERT_TRUE(fixture::writeFile(path("art/axes.csv"), std::vector<uint8_t>(text.begin(), text.end())));
    UnifyRequest request;
    request.sources = {path("art")};
    request.outFolder = path("out");
    request.force = true;
    ASSERT_EQ(unify(request), std::vector<std::string>{});
    const std::vector<uint8_t> carried = fixture::readFile(path("out/axes.csv"));
    EXPECT_EQ(std::string(carried.begin(), carried.end()), c.carried);
  }
}

// An indexed PNG whose tRNS leaves index 0 opaque shows a colour there:
// its pixels stay that colour, never the transparent index 0, whether the
// palette is chosen or given.
TEST_F(UnifyCommandTest, AnOpaqueIndexZeroIsAColour) {
  fixture::PngFixture png;
  png.width = 3;
  png.height = 1;
  png.samples = {0, 1, 1};
  png.plte = {255, 0, 0, 0, 0, 255};  // red, blue
  png.trns = {255};                   // index 0 opaque
  ASSERT_TRUE(fixture::writeFile(path("art/red.png"), fixture::encodePngFixture(png)));
  std::vector<uint8_t> act(768, 0);
  act[5] = 255;  // 1: blue, 2: red
  act[6] = 255;
  ASSERT_TRUE(fixture::writeFile(path("given.act"), act));
  for (const bool given : {false, true}) {
    SCOPED_TRACE(given ? "a given palette" : "a chosen palette");
    UnifyRequest request;
    request.sources = {path("art")};
    request.outFolder = path(given ? "given" : "chosen");
    if (given) request.paletteFile = path("given.act");
    ASSERT_EQ(unify(request), std::vector<std::string>{});
    PcxImage out;
    ASSERT_TRUE(fixture::decodePcx(fixture::readFile(request.outFolder + "/red.pcx"), &out));
    ASSERT_EQ(out.pixels.size(), 3u);
    EXPECT_NE(out.pixels[0], 0) << "the red pixel is not transparent";
    const auto shows = [&out](size_t at) {
      const size_t entry = 3 * size_t{out.pixels[at]};
      return std::vector<uint8_t>(out.palette.begin() + entry, out.palette.begin() + entry + 3);
    };
    EXPECT_EQ(shows(0), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(shows(1), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(shows(2), (std::vector<uint8_t>{0, 0, 255}));
  }
}

// Frames that share one palette keep it whole: an entry no frame uses
// keeps its colour (a palette swap in the game may show it).
TEST_F(UnifyCommandTest, UnusedEntriesOfASharedPaletteKeepTheirColours) {
  PcxImage image = fixture::makeImage(2, 1);
  image.pixels = {0, 1};
  for (size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = static_cast<uint8_t>(i * 7 + 1);
  ASSERT_TRUE(fixture::writeFile(path("art/a.pcx"), fixture::encodePcx(image)));
  image.pixels = {2, 0};
  ASSERT_TRUE(fixture::writeFile(path("art/b.pcx"), fixture::encodePcx(image)));
  UnifyRequest request;
  request.sources = {path("art")};
  request.outFolder = path("out");
  std::string done;
  ASSERT_TRUE(unifyFrames(request, done).empty());
  EXPECT_EQ(done, "2 frames on one palette of 2 colours in " + path("out") + " (2 kept their indices)");
  const std::vector<uint8_t> act = fixture::readFile(path("out/palette.act"));
  ASSERT_EQ(act.size(), 768u);
  EXPECT_EQ(std::vector<uint8_t>(act.begin() + 3, act.end()),
            std::vector<uint8_t>(image.palette.begin() + 3, image.palette.end()));
  PcxImage out;
  ASSERT_TRUE(fixture::decodePcx(fixture::readFile(path("out/b.pcx")), &out));
  EXPECT_EQ(std::vector<uint8_t>(out.palette.begin() + 3, out.palette.end()),
            std::vector<uint8_t>(image.palette.begin() + 3, image.palette.end()));
}

// A caller that shows progress is told of each stage as it goes: each
// frame read, each palette a reduction weighs, each frame written.
TEST_F(UnifyCommandTest, EachStageTellsHowFarItHasGot) {
  for (const auto& [name, colour] : {std::pair{"a", 0x102030}, std::pair{"b", 0x405060}, std::pair{"c", 0x708090}}) {
    ASSERT_TRUE(fixture::writeFile(path("art/") + name + ".pcx", frame(2, colour)));
  }
  UnifyRequest request;
  request.sources = {path("art")};
  request.outFolder = path("out");
  request.colours = "2";
  std::vector<std::string> told;
  request.watch = [&](const char* stage, size_t done, size_t total) {
    told.push_back(format("%s %zu/%zu", stage, done, total));
  };
  ASSERT_EQ(unify(request), std::vector<std::string>{});
  EXPECT_EQ(told, (std::vector<std::string>{"reading frames 1/3", "reading frames 2/3", "reading frames 3/3",
                                            "choosing the palette 0/3", "choosing the palette 1/3",
                                            "choosing the palette 2/3", "choosing the palette 3/3",
                                            "writing frames 1/3", "writing frames 2/3", "writing frames 3/3"}));
  // Without --colours, the frames that fit are read and written alike.
  told.clear();
  request.colours.reset();
  request.outFolder = path("exact");
  ASSERT_EQ(unify(request), std::vector<std::string>{});
  EXPECT_EQ(told, (std::vector<std::string>{"reading frames 1/3", "reading frames 2/3", "reading frames 3/3",
                                            "writing frames 1/3", "writing frames 2/3", "writing frames 3/3"}));
}

}  // namespace
}  // namespace celbind
