#include "reencode/work_ahead.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind {
namespace {

class WorkAheadTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/celbind-ahead-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fixture::PcxImage image = fixture::makeImage(40, 30);
    fixture::fillRect(image, 5, 6, 20, 10, 9);
    file_ = fixture::encodePcx(image);
    ASSERT_TRUE(fixture::writeFile(path("a.pcx"), file_));
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // An RGB PNG file written under `name`: its decoder works in 4 bytes a
  // pixel, and leaves 1.
  std::vector<uint8_t> writePng(const std::string& name, int seed) {
    fixture::PcxImage image = fixture::makeImage(100, 50);
    fixture::fillRect(image, seed, 3, 20, 10, static_cast<uint8_t>(seed));
    std::vector<uint8_t> png = fixture::encodePngFixture(fixture::pngFromImage(image, fixture::PngKind::kRgb));
    EXPECT_TRUE(fixture::writeFile(path(name), png));
    return png;
  }

  std::filesystem::path folder_;
  std::vector<uint8_t> file_;
};

TEST_F(WorkAheadTest, HandsOverTheCropOfTheSameBytesWithItsLines) {
  for (int quietLevel : {0, 1}) {
    SCOPED_TRACE(quietLevel);
    std::ostringstream printed;
    Console console{printed, quietLevel};
    CropResult expected;
    ASSERT_TRUE(autoCrop(path("a.pcx"), file_.data(), file_.size(), false, console, expected));

    WorkAhead ahead(quietLevel, true);
    ahead.expect({path("a.pcx"), path("missing.pcx")});
    AheadCrop crop;
    ASSERT_TRUE(ahead.take(path("a.pcx"), file_.data(), file_.size(), crop));
    EXPECT_EQ(crop.lines, printed.str());
    EXPECT_EQ(crop.result.data, expected.data);
    EXPECT_EQ(crop.result.storedLength, expected.storedLength);
    EXPECT_EQ(crop.result.left, 5);
    EXPECT_EQ(crop.result.top, 6);
    applyPaletteDrop(crop.result, true);
    EXPECT_EQ(crop.result.storedLength, expected.dataLength - 768);
    // Taken once; a file that cannot be read has nothing to hand over.
    EXPECT_FALSE(ahead.take(path("a.pcx"), file_.data(), file_.size(), crop));
    EXPECT_FALSE(ahead.take(path("missing.pcx"), nullptr, 0, crop));
  }
}

TEST_F(WorkAheadTest, DecodesPngFilesAndCropsPcxOnlyUnderCrop) {
  fixture::PcxImage image = fixture::makeImage(20, 10);
  fixture::fillRect(image, 2, 3, 5, 4, 7);
  const std::vector<uint8_t> png = fixture::encodePngFixture(fixture::pngFromImage(image, fixture::PngKind::kRgb));
  ASSERT_TRUE(fixture::writeFile(path("f.png"), png));
  IndexedPng expected;
  ASSERT_EQ(convertPng(png.data(), png.size(), expected), "");

  WorkAhead ahead(0, false);
  ahead.expect({path("f.png"), path("a.pcx")});
  IndexedPng decoded;
  ASSERT_TRUE(ahead.take(path("f.png"), png.data(), png.size(), decoded));
  ASSERT_EQ(decoded.image.width, 20);
  ASSERT_EQ(decoded.image.height, 10);
  for (int y = 0; y < 10; ++y) {
    EXPECT_TRUE(std::equal(decoded.image.rows[y], decoded.image.rows[y] + 20, expected.image.rows[y]));
  }
  EXPECT_EQ(decoded.palette, expected.palette);
  EXPECT_EQ(decoded.colours, expected.colours);
  EXPECT_EQ(decoded.ownOrder, expected.ownOrder);
  // Without -c a PCX file is left as it is; a PNG file is no crop.
  AheadCrop crop;
  EXPECT_FALSE(ahead.take(path("a.pcx"), file_.data(), file_.size(), crop));
  ahead.expect({path("f.png")});
  EXPECT_FALSE(ahead.take(path("f.png"), png.data(), png.size(), crop));
}

TEST_F(WorkAheadTest, NothingForOtherBytesOrNamesNotExpected) {
  WorkAhead ahead(0, true);
  ahead.expect({path("a.pcx")});
  AheadCrop crop;
  EXPECT_FALSE(ahead.take(path("b.pcx"), file_.data(), file_.size(), crop));
  std::vector<uint8_t> changed = file_;
  changed[200] ^= 1;  // the file was written again since it was cropped
  EXPECT_FALSE(ahead.take(path("a.pcx"), changed.data(), changed.size(), crop));
  // A crop that failed is left to the run, whose own crop says why.
  std::vector<uint8_t> damaged(file_.begin(), file_.begin() + 100);
  ASSERT_TRUE(fixture::writeFile(path("damaged.pcx"), damaged));
  ahead.expect({path("damaged.pcx")});
  EXPECT_FALSE(ahead.take(path("damaged.pcx"), damaged.data(), damaged.size(), crop));
  // Work left undone does not hold the end.
  ahead.expect({path("a.pcx"), path("a.pcx"), path("b.pcx")});
}

TEST_F(WorkAheadTest, TheDecodersOwnMemoryCountsAndEachJobGivesItsShareBack) {
  const std::vector<uint8_t> png = writePng("f.png", 1);
  const int64_t decoding = pngDecodingBytes(png.data(), png.size());
  const int64_t pixels = 100 * 50;
  ASSERT_EQ(decoding, 4 * pixels + pixels);
  const int64_t oneJob = static_cast<int64_t>(png.size()) + decoding;
  IndexedPng decoded;
  {
    // Room for the file and the pixels, not for the decoding: left to the run.
    WorkAhead ahead(0, false, WorkAheadLimits{oneJob - 1});
    ahead.expect({path("f.png")});
    EXPECT_FALSE(ahead.take(path("f.png"), png.data(), png.size(), decoded));
  }
  // Room for one job at a time: each one taken gives its share back.
  WorkAhead ahead(0, false, WorkAheadLimits{oneJob});
  for (const char* name : {"1.png", "2.png", "3.png"}) {
    const std::vector<uint8_t> file = writePng(name, 1);
    ahead.expect({path(name)});
    EXPECT_TRUE(ahead.take(path(name), file.data(), file.size(), decoded)) << name;
  }
}

TEST_F(WorkAheadTest, WhenMemoryRunsShortAheadTheRunGoesOnAloneAsWithNothingPrepared) {
  const std::vector<uint8_t> png = writePng("big.png", 1);
  WorkAheadLimits limits;
  limits.systemShortAbove = pngDecodingBytes(png.data(), png.size()) - 1;  // a.pcx fits, the decoding does not
  WorkAhead ahead(0, true, limits);
  ahead.expect({path("big.png"), path("a.pcx")});
  IndexedPng decoded;
  EXPECT_FALSE(ahead.take(path("big.png"), png.data(), png.size(), decoded));
  // The crop of a.pcx, made or not, is dropped, and nothing more is prepared.
  AheadCrop crop;
  EXPECT_FALSE(ahead.take(path("a.pcx"), file_.data(), file_.size(), crop));
  ahead.expect({path("a.pcx")});
  EXPECT_FALSE(ahead.expects(path("a.pcx")));
  EXPECT_FALSE(ahead.take(path("a.pcx"), file_.data(), file_.size(), crop));
}

TEST_F(WorkAheadTest, MemoryShortOnTheRunsThreadStopsTheWorkAhead) {
  WorkAhead ahead(0, true);
  ahead.expect({path("a.pcx")});
  ahead.stopForMemory();
  AheadCrop crop;
  EXPECT_FALSE(ahead.take(path("a.pcx"), file_.data(), file_.size(), crop));
  ahead.expect({path("a.pcx")});
  EXPECT_FALSE(ahead.expects(path("a.pcx")));
}

}  // namespace
}  // namespace celbind
