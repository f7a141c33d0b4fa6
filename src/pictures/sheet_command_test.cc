#include "pictures/sheet_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "archive/archive_fixture.h"
#include "pictures/sheet_picture.h"
#include "archive/archive_reader.h"
#include "common/coding.h"
#include "image/text_image.h"
#include "inspect/inspect_command.h"
#include "pictures/sheet_layout.h"
#include "pictures/sheet_picture.h"
#include "pictures/sheet_sprites.h"
#include "testing/pcx_codec.h"
#include "testing/png_probe.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::PcxImage;
using fixture::PngPicture;
namespace colours = sheet_colours;

// Looks at the name without following a link, so a link whose target is gone still counts as
// existing.
bool exists(const std::string& path) { return std::filesystem::exists(std::filesystem::symlink_status(path)); }

struct Outcome {
  int status = 0;
  std::string out, err;
};

// Calls the command's entry point directly and collects both streams, so a test can check the
// exact text as well as the status.
Outcome inspect(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  Outcome run;
  run.status = runInspect(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// The sheet's pixels are expected to be opaque, hence the fixed alpha of 255.
PngPicture::Rgba rgba(Rgb c) { return {c.r, c.g, c.b, 255}; }

// An 8-bit image of index 5, with index 0 on its top row and index 9 at one
// known pixel; `paletteSeed` sets colour 9 and colour 5 apart per palette.
PcxImage spriteImage(int width, int height, int markX, int markY, uint8_t paletteSeed) {
  PcxImage image = fixture::makeImage(width, height);
  // The fill starts at row 1 so that the top row keeps index 0. The mark is set afterwards, or the
  // fill would cover it.
  fixture::fillRect(image, 0, 1, width, height - 1, 5);
  fixture::fillRect(image, markX, markY, 1, 1, 9);
  // The palette holds three bytes a colour, so colour 9 starts at byte 27. With seed 11 it is (11,
  // 10, 200).
  image.palette[3 * 9] = paletteSeed;
  image.palette[3 * 9 + 1] = 10;
  image.palette[3 * 9 + 2] = 200;
  return image;
}

Rgb colourOf(const PcxImage& image, uint8_t index) {
  return {image.palette[3 * index], image.palette[3 * index + 1], image.palette[3 * index + 2]};
}

// Gives each test a folder of its own and removes it with its contents afterwards, so file names
// may repeat between tests.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "sheet-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and dir_
    // then holds the real name.
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The name is fixed, so a second call in one test would overwrite the first archive.
  std::string writeArchive(const std::vector<uint8_t>& bytes) {
    const std::string name = path("test.kpx");
    EXPECT_TRUE(fixture::writeFile(name, bytes));
    return name;
  }

  PngPicture readPicture(const std::string& name) {
    PngPicture picture;
    std::string error;
    EXPECT_TRUE(fixture::decodePngFile(name, picture, &error)) << name << ": " << error;
    return picture;
  }

  std::string dir_;
};

// The sprites' cells are found through the same plan the command draws
// with; where a sprite's pixels and its axis must land is worked out here
// from the sprite alone.
struct Sheet {
  ArchiveContents archive;
  std::unique_ptr<SheetSprites> sprites;
  SheetPlan plan;

  // The sprites are built from the member `archive`, which has to be filled first and lives as
  // long as they do. The plan is not widened for the title as the command's is, so its width may
  // be less than the picture's.
  Sheet(const std::vector<uint8_t>& bytes, int32_t scale) : archive(parseArchive(bytes)) {
    sprites = std::make_unique<SheetSprites>(archive);
    plan = planSheet(sprites->sprites(), scale);
  }

  // Top-left of the cell of sprite `number`, in the first part.
  std::pair<int32_t, int32_t> cellOf(int32_t number, const SheetRow** rowOut = nullptr) const {
    // Walks the plan's lines as the command does when drawing. The y returned is a position within
    // a part, so it fits the first picture as long as the sprite lies in the first part.
    for (const SheetLine& line : plan.lines) {
      const SheetRow& row = plan.rows[static_cast<size_t>(line.row)];
      for (int32_t i = 0; i < line.cellCount; ++i) {
        if (row.members[static_cast<size_t>(line.firstMember + i)] != number) continue;
        if (rowOut != nullptr) *rowOut = &row;
        return {plan.cellLeft(row, i), line.cellsY};
      }
    }
    ADD_FAILURE() << "no cell for sprite " << number;
    return {0, 0};
  }
};

// Where sprite pixel (px, py) lands at `scale`, given where the axis lands.
std::pair<int32_t, int32_t> landing(std::pair<int32_t, int32_t> axis, const SheetSprite& s, int px, int py,
                                    int scale) {
  // With the axis block at (100, 50), axis (3, 4) and scale 3, pixel (2, 3) lands at (97, 47): one
  // sprite pixel left and one up, three picture pixels each.
  return {axis.first + (px - s.axisX) * scale, axis.second + (py - s.axisY) * scale};
}

// The axis spot found in the picture: the centre of the crosshair, the one
// cross-coloured pixel whose four neighbours are cross-coloured too.
std::pair<int32_t, int32_t> findCross(const PngPicture& picture, int32_t left, int32_t top, int32_t width,
                                      int32_t height) {
  const PngPicture::Rgba cross = rgba(colours::kCross);
  // The search stays one pixel inside the rectangle, so the four neighbours are still within the
  // cell and a cross next door cannot match.
  for (int32_t y = top + 1; y < top + height - 1; ++y) {
    for (int32_t x = left + 1; x < left + width - 1; ++x) {
      if (picture.at(x, y) == cross && picture.at(x - 1, y) == cross && picture.at(x + 1, y) == cross &&
          picture.at(x, y - 1) == cross && picture.at(x, y + 1) == cross) {
        return {x, y};
      }
    }
  }
  return {-1, -1};
}

// Right and bottom edges are excluded, so neighbouring cells given by their left, top and size do
// not overlap.
bool anyPixel(const PngPicture& picture, int32_t left, int32_t top, int32_t width, int32_t height, Rgb colour) {
  for (int32_t y = top; y < top + height; ++y) {
    for (int32_t x = left; x < left + width; ++x) {
      if (picture.at(x, y) == rgba(colour)) return true;
    }
  }
  return false;
}

TEST_F(SheetTest, DrawsPalettesTransparencyAxesLinksAndDamagedSprites) {
  // The two images differ in size, mark and palette seed, so a mix-up of sprite, axis or palette
  // shows up as a wrong pixel.
  const PcxImage own = spriteImage(6, 5, 2, 3, 11);
  const PcxImage other = spriteImage(4, 7, 3, 2, 99);  // stored without its palette
  PcxImage trueColour = fixture::makeImage(3, 3, 24);
  fixture::fillRect(trueColour, 0, 0, 3, 3, 77);
  ArchiveBuilder builder;
  builder.addWhole(1, 0, fixture::encodePcx(own));
  builder.addWithoutPalette(1, 1, fixture::encodePcx(other));
  builder.addLinked(1, 2, 0);
  builder.addWhole(2, 0, fixture::patternBytes(900));  // not a PCX file
  builder.addWhole(3, 0, fixture::encodePcx(trueColour));
  std::vector<uint8_t> bytes = builder.finished();
  // Axes: each sprite's own, different, so the row's alignment is tested.
  const int16_t axes[][2] = {{3, 4}, {1, 6}, {5, 0}, {0, 0}, {1, 1}};
  // Follows the chain of sprite headers: the first four bytes hold the next header's offset, and
  // the axis lies at bytes 8 and 10. The next offset is read after patching, and the one read from
  // the last sprite is not used.
  int64_t offset = kArchiveHeaderSize;
  for (const auto& axis : axes) {
    fixture::patch16(bytes, offset + 8, axis[0]);
    fixture::patch16(bytes, offset + 10, axis[1]);
    offset = static_cast<int64_t>(decodeFixed32(bytes.data() + offset));
  }
  const std::string archive = writeArchive(bytes);
  const Outcome run = inspect({"sheet", "--scale", "3", archive, path("s.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("wrote " + path("s.png")), std::string::npos) << run.out;

  const Sheet sheet(bytes, 3);
  const PngPicture picture = readPicture(path("s.png"));
  // The picture may be wider than this plan but not narrower. Cell positions must not shift with
  // the extra width, or the checks below would miss them.
  ASSERT_GE(picture.width, static_cast<uint32_t>(sheet.plan.width)) << "widened for the title only";
  const std::vector<SheetSprite>& sprites = sheet.sprites->sprites();

  // Row 1: the axis at the same spot of every cell, crosshair on it.
  std::pair<int32_t, int32_t> spot[3];
  for (int32_t n = 0; n < 3; ++n) {
    const SheetRow* row = nullptr;
    const auto [x, y] = sheet.cellOf(n, &row);
    const auto found = findCross(picture, x, y, row->cellWidth, row->cellHeight);
    ASSERT_NE(found.first, -1) << "no crosshair in the cell of sprite " << n;
    // Stored relative to the cell, so that the three cells can be compared although they stand at
    // different places on the sheet.
    spot[n] = {found.first - x, found.second - y};
    EXPECT_EQ(spot[n], spot[0]) << "sprite " << n;
  }
  const auto axisAt = [&](int32_t n) {
    const auto [x, y] = sheet.cellOf(n);
    // At scale 3 the axis pixel covers a 3x3 block with the crosshair's centre in its middle, so
    // one step left and up gives the corner that landing() starts from.
    return std::pair<int32_t, int32_t>{x + spot[0].first - 1, y + spot[0].second - 1};  // the 3x3 block's corner
  };
  // Own palette, the previous sprite's palette, and a link drawn as its target.
  const auto [ownX, ownY] = landing(axisAt(0), sprites[0], 2, 3, 3);
  // The middle of the mark's block is sampled, one pixel in from its corner. Mark (2, 3) with axis
  // (3, 4) starts three pixels left of and above the axis block.
  EXPECT_EQ(picture.at(ownX + 1, ownY + 1), rgba(colourOf(own, 9)));
  const auto [otherX, otherY] = landing(axisAt(1), sprites[1], 3, 2, 3);
  // Sprite 1 was stored without a palette, so its index 9 must show red 11 from sprite 0 and not
  // the 99 of the image it was made from.
  EXPECT_EQ(picture.at(otherX + 1, otherY + 1), rgba(colourOf(own, 9))) << "the palette of sprite 0 applies";
  // Guards the check above: if the two palettes gave the same colour for index 9, it would prove
  // nothing.
  EXPECT_NE(colourOf(own, 9), colourOf(other, 9));
  // The link shows the pixels of sprite 0 but keeps its own axis (5, 0), so the mark lies nine
  // pixels left of and nine below the axis block.
  const auto [linkX, linkY] = landing(axisAt(2), sprites[2], 2, 3, 3);
  EXPECT_EQ(picture.at(linkX + 1, linkY + 1), rgba(colourOf(own, 9)));
  const auto [plainX, plainY] = landing(axisAt(0), sprites[0], 4, 2, 3);
  // Pixel (4, 2) is neither on the top row nor the mark, so it has the fill's index 5.
  EXPECT_EQ(picture.at(plainX, plainY), rgba(colourOf(own, 5)));

  // Index 0 (the top row) as the light checkerboard, never as colour 0.
  const auto [zeroX, zeroY] = landing(axisAt(0), sprites[0], 0, 0, 3);
  for (int dx = 0; dx < 3; ++dx) {
    const PngPicture::Rgba pixel = picture.at(zeroX + dx, zeroY);
    // Either shade is accepted, since which one falls here depends on where the checkerboard
    // starts.
    EXPECT_TRUE(pixel == rgba(colours::kCheckLight) || pixel == rgba(colours::kCheckDark));
  }
  // The frame just outside the image's own rectangle.
  const auto [cornerX, cornerY] = landing(axisAt(0), sprites[0], 0, 0, 3);
  EXPECT_EQ(picture.at(cornerX - 1, cornerY - 1), rgba(colours::kFrame));
  // The image is 6 by 5 at scale 3, so 18 right and 15 down is the first pixel past its bottom
  // right corner.
  EXPECT_EQ(picture.at(cornerX + 6 * 3, cornerY + 5 * 3), rgba(colours::kFrame));

  // The damaged sprite's cell says so and shows no image; the 24-bit one
  // shows its colours.
  const SheetRow* damagedRow = nullptr;
  const auto [badX, badY] = sheet.cellOf(3, &damagedRow);
  EXPECT_TRUE(anyPixel(picture, badX, badY, damagedRow->cellWidth, damagedRow->cellHeight, colours::kTrouble));
  // The frame colour is drawn around an image, so its absence shows that no image was drawn for
  // the damaged sprite.
  EXPECT_FALSE(anyPixel(picture, badX, badY, damagedRow->cellWidth, damagedRow->cellHeight, colours::kFrame));
  EXPECT_EQ(sprites[3].problem, "not PCX");
  const SheetRow* greyRow = nullptr;
  const auto [cellX, cellY] = sheet.cellOf(4, &greyRow);
  // The 24-bit image is filled evenly with 77, so its top left pixel must be that grey whatever
  // the scale.
  EXPECT_EQ(picture.at(cellX + greyRow->imageX(sprites[4]), cellY + greyRow->imageY(sprites[4])),
            (PngPicture::Rgba{77, 77, 77, 255}));
  // The link's label.
  const SheetRow* linkRow = nullptr;
  const auto [lx, ly] = sheet.cellOf(2, &linkRow);
  // The search runs from the label's top to the bottom of the cell, which leaves the image above
  // out of it.
  EXPECT_TRUE(anyPixel(picture, lx, ly + linkRow->labelY, linkRow->cellWidth,
                       linkRow->cellHeight - linkRow->labelY, colours::kLink));
}

// A sprite a game cannot tell from an earlier one has its label drawn in the
// warning colour; the first of them keeps the usual one.
TEST_F(SheetTest, TheLabelOfASpriteWithAnEarlierSpritesNumbersIsAWarning) {
  ArchiveBuilder builder;
  builder.addWhole(1, 0, fixture::encodePcx(spriteImage(4, 4, 1, 1, 3)));
  builder.addWhole(1, 1, fixture::encodePcx(spriteImage(4, 4, 1, 1, 5)));
  // The third sprite takes group 1, image 0 again, the numbers of the first. It links to sprite 1,
  // so it is the repeated numbers and not the data that make the clash.
  builder.addLinked(1, 0, 1);
  const std::vector<uint8_t> bytes = builder.finished();
  const std::string archive = writeArchive(bytes);
  ASSERT_EQ(inspect({"sheet", "--scale", "2", archive, path("w.png")}).status, 0);
  const Sheet sheet(bytes, 2);
  const PngPicture picture = readPicture(path("w.png"));
  for (int32_t n = 0; n < 3; ++n) {
    const SheetRow* row = nullptr;
    const auto [x, y] = sheet.cellOf(n, &row);
    const int32_t labelTop = y + row->labelY, labelHeight = textLineHeight();
    // Both colours are checked in both directions: sprite 2 must have the warning colour and no
    // usual text, the other two the reverse. The rectangle is one text line high, so other parts
    // of the cell do not count.
    EXPECT_EQ(anyPixel(picture, x, labelTop, row->cellWidth, labelHeight, colours::kWarning), n == 2)
        << "sprite " << n;
    EXPECT_EQ(anyPixel(picture, x, labelTop, row->cellWidth, labelHeight, colours::kText), n != 2)
        << "sprite " << n;
  }
}

TEST_F(SheetTest, ATallSheetContinuesInNumberedFiles) {
  // 40 groups of one tall sprite: two parts at scale 1.
  ArchiveBuilder builder;
  builder.addWhole(0, 0, fixture::encodePcx(spriteImage(4, 1000, 1, 1, 3)));
  // Links keep the archive small while each group still needs a row as tall as the first.
  for (int16_t group = 1; group < 40; ++group) builder.addLinked(group, 0, 0);
  const std::string archive = writeArchive(builder.finished());
  const std::string out = path("tall.png"), second = path("tall-1.png");
  const Outcome run = inspect({"sheet", "--scale", "1", archive, out});
  ASSERT_EQ(run.status, 0) << run.err;
  // The two heights add up to 42202, more than one part may have. The first stops short of 32768
  // because a line of cells is not split between parts.
  EXPECT_EQ(run.out, "the sheet is taller than 32768 pixels: it continues in " + second + "\n"
                     "wrote " + out + " (544 x 32690 pixels)\n"
                     "wrote " + second + " (544 x 9512 pixels)\n"
                     "40 sprites in 40 groups at scale 1\n");
  PngPicture first, next;
  std::string error;
  // Reading the header is enough here, as this test is about sizes and names and not about pixels.
  ASSERT_TRUE(fixture::readPngHeader(out, first, &error)) << error;
  ASSERT_TRUE(fixture::readPngHeader(second, next, &error)) << error;
  EXPECT_EQ(first.height, 32690u);
  EXPECT_EQ(next.height, 9512u);
  EXPECT_FALSE(exists(path("tall-2.png")));

  // Any one of the names already there stops the command before it writes.
  ASSERT_EQ(std::remove(out.c_str()), 0);
  const Outcome refused = inspect({"sheet", "--scale", "1", archive, out});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "celbind-inspect: " + second + " exists; --force replaces it\n");
  // Shows that the names are checked together: checking each just before writing it would have
  // left this file behind.
  EXPECT_FALSE(exists(out));
}

TEST(SheetHeadingTest, AGroupsNameLeadsItsHeading) {
  GroupNames names;
  names.entries = {{"walk", 3, 1}, {"walk_alt", 3, 2}, {"run d2", -1, 3}};
  SheetRow row;
  row.group = 3;
  EXPECT_EQ(rowHeading(row, &names), "walk, group 3");
  EXPECT_EQ(rowHeading(row, nullptr), "group 3");
  row.group = 4;
  EXPECT_EQ(rowHeading(row, &names), "group 4");
  row.group = -1;
  row.reduced = true;
  row.scale.down = 2;
  EXPECT_EQ(rowHeading(row, &names), "run d2, group -1 (scale 1/2)");
}

TEST(SheetPartNameTest, NumbersBeforeTheExtension) {
  EXPECT_EQ(sheetPartName("out.png", 0), "out.png");
  EXPECT_EQ(sheetPartName("out.png", 2), "out-2.png");
  // The dot in the folder's name must not be taken for the start of an extension, so the number
  // goes at the very end.
  EXPECT_EQ(sheetPartName("a.b/out", 1), "a.b/out-1");
  // A leading dot starts a hidden name and not an extension, so the number follows the whole name.
  EXPECT_EQ(sheetPartName("dir/.png", 1), "dir/.png-1");
  EXPECT_EQ(sheetPartName("one.d/two.d/out", 3), "one.d/two.d/out-3");
  EXPECT_EQ(sheetPartName("/x.y/z.png", 1), "/x.y/z-1.png");
}

TEST_F(SheetTest, BadUsageUnreadableFilesAndExistingPicturesExitTwoWithOneLine) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, fixture::encodePcx(spriteImage(4, 4, 1, 1, 3)));
  const std::string archive = writeArchive(builder.finished());
  const std::string out = path("u.png");
  // Covers wrong operand counts, scales outside the range or not a number, an option without its
  // value, an unknown option, an archive that is missing or a folder, and outputs that cannot be
  // made. The last two use --force to show that it overrides neither the archive check nor the ban
  // on replacing a folder.
  const std::vector<std::vector<std::string>> cases = {
      {"sheet"},
      {"sheet", archive},
      {"sheet", archive, out, "extra"},
      {"sheet", "--scale", "0", archive, out},
      {"sheet", "--scale", "9", archive, out},
      {"sheet", "--scale", "two", archive, out},
      {"sheet", archive, out, "--scale"},
      {"sheet", "--zoom", "2", archive, out},
      {"sheet", path("missing.kpx"), out},
      {"sheet", dir_, out},
      {"sheet", archive, path("no-such-folder/u.png")},
      {"sheet", "--force", archive, archive},
      {"sheet", "--force", archive, dir_},
  };
  for (const std::vector<std::string>& args : cases) {
    const Outcome run = inspect(args);
    // Names the case in a failure message by its last argument, since the checks below are the
    // same for each case.
    SCOPED_TRACE(args.back());
    EXPECT_EQ(run.status, 2);
    // Counting line ends holds the error to one line, whichever step of the command reported it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(exists(out));
  // One case names the archive as its own output with --force, so its bytes are compared with a
  // fresh build.
  EXPECT_TRUE(fixture::readFile(archive) == builder.finished()) << "the archive is left as it was";

  // The same name goes through three runs: free, refused because the first run made it, then
  // replaced with --force.
  ASSERT_EQ(inspect({"sheet", archive, out}).status, 0);
  const Outcome again = inspect({"sheet", archive, out});
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(again.err, "celbind-inspect: " + out + " exists; --force replaces it\n");
  EXPECT_EQ(inspect({"sheet", "--force", archive, out}).status, 0);
}

// --force replaces a regular file or a link, the link itself: a pipe stays
// (opened, it would stall the command) and a link's target keeps its bytes.
TEST_F(SheetTest, ForceNeverReplacesAPipeNorWritesThroughALink) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, fixture::encodePcx(spriteImage(4, 4, 1, 1, 3)));
  const std::string archive = writeArchive(builder.finished());
  const std::string pipe = path("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for writing waits for a reader, and there is none here, so the refusal has to
  // come before any open.
  const Outcome refused = inspect({"sheet", "--force", archive, pipe});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "celbind-inspect: " + pipe + " is not a regular file; it is never replaced\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));

  const std::string out = path("u.png");
  const std::string elsewhere = path("elsewhere.txt");
  ASSERT_TRUE(fixture::writeFile(elsewhere, {1, 2, 3}));
  std::filesystem::create_symlink(elsewhere, out);
  // The link must give way to a new file. Writing through it would put the picture's bytes into
  // elsewhere.txt.
  EXPECT_EQ(inspect({"sheet", "--force", archive, out}).status, 0);
  EXPECT_EQ(fixture::readFile(elsewhere), (std::vector<uint8_t>{1, 2, 3}));
  // The name is now a file of its own, which together with the unchanged target shows that the
  // link itself was replaced.
  EXPECT_FALSE(std::filesystem::is_symlink(out));
}

TEST_F(SheetTest, ADamagedArchiveIsDrawnAsFarAsItsChainGoes) {
  const PcxImage image = spriteImage(5, 5, 2, 2, 40);
  ArchiveBuilder builder;
  builder.addWhole(0, 0, fixture::encodePcx(image));
  // A link may point only to an earlier sprite. This one is number 1 and names 7, so it has no
  // target to show.
  builder.addLinked(0, 1, 7);  // no sprite 7 before it
  builder.addWhole(0, 2, fixture::encodePcx(fixture::makeKindImage(6, 3, 4, 1)));  // 4-bit: not decoded
  builder.addWhole(0, 3, fixture::encodePcx(image));
  std::vector<uint8_t> bytes = builder.finished();
  // The last sprite's PCX data ends in a palette of 768 bytes, so taking 100 off the end cuts into
  // that sprite alone.
  bytes.resize(bytes.size() - 100);  // the last sprite cut short
  const std::string archive = writeArchive(bytes);
  const Outcome run = inspect({"sheet", archive, path("d.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("; celbind-inspect verify names them\n"), std::string::npos) << run.out;
  // The run above gave no --scale, so the 2 here has to match what the default rule picks for
  // these small sprites, or the cells would not line up.
  const Sheet sheet(bytes, 2);
  const std::vector<SheetSprite>& sprites = sheet.sprites->sprites();
  // Damaged sprites stay in the list, so the numbers used below are still those of the build.
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_TRUE(sprites[0].shown);
  EXPECT_EQ(sprites[1].problem, "bad link");
  EXPECT_EQ(sprites[2].problem, "unsupported");
  EXPECT_EQ(sprites[3].problem, "cut short");
  const PngPicture picture = readPicture(path("d.png"));
  // Starts at 1 because sprite 0 is sound. The other three fail in different ways, and each must
  // show trouble in its own cell.
  for (int32_t n = 1; n < 4; ++n) {
    const SheetRow* row = nullptr;
    const auto [x, y] = sheet.cellOf(n, &row);
    EXPECT_TRUE(anyPixel(picture, x, y, row->cellWidth, row->cellHeight, colours::kTrouble)) << "sprite " << n;
  }
}

TEST_F(SheetTest, AnOversizeCellIsDrawnSmallerAndSaysSo) {
  ArchiveBuilder builder;
  // At 3000 pixels wide the sprite needs 12000 at scale 4 and 9000 at scale 3, both over the 8192
  // limit, while scale 2 needs 6000 and fits.
  builder.addWhole(4, 0, fixture::encodePcx(spriteImage(3000, 2, 1, 1, 3)));
  builder.addWhole(5, 0, fixture::encodePcx(spriteImage(8, 8, 1, 1, 3)));
  const std::string archive = writeArchive(builder.finished());
  const Outcome run = inspect({"sheet", "--scale", "4", archive, path("o.png")});
  ASSERT_EQ(run.status, 0) << run.err;
  // rfind from position 0 tests how the text begins. As "wrote" follows the note for group 4
  // directly, group 5 has no note and keeps the scale asked for.
  EXPECT_EQ(run.out.rfind("group 4: its cells are too large at scale 4, drawn at scale 2\nwrote ", 0), 0u)
      << run.out;
  EXPECT_LE(readPicture(path("o.png")).width, 8192u);
}

}  // namespace
}  // namespace celbind
