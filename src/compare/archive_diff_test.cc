#include "compare/archive_diff.h"

#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "archive/archive_fixture.h"
#include "archive/archive_reader.h"
#include "common/error_words.h"
#include "common/format.h"
#include "compare/diff_picture.h"
#include "inspect/inspect_command.h"
#include "testing/pcx_codec.h"
#include "testing/png_probe.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::PcxImage;

// A 4 x 3 picture of index 5 with index 0 in its top-left corner and index
// `mark` at (2, 1); colour 5 is `red`, grey otherwise as makeImage gives.
PcxImage picture(uint8_t mark = 9, uint8_t red = 200) {
  // Index 0 is transparent, so 11 of the 12 pixels count: ten of index 5 and the mark. Another
  // mark therefore gives "1 of 11 differ", and another red for colour 5 gives "10 of 11 pixels
  // show another colour".
  PcxImage image = fixture::makeImage(4, 3);
  fixture::fillRect(image, 0, 0, 4, 3, 5);
  fixture::fillRect(image, 0, 0, 1, 1, 0);
  fixture::fillRect(image, 2, 1, 1, 1, mark);
  image.palette[3 * 5] = red;
  return image;
}

std::vector<uint8_t> pcx(const PcxImage& image) { return fixture::encodePcx(image); }

// The same picture in other bytes: the header's resolution is no part of it.
std::vector<uint8_t> reencoded(const PcxImage& image) {
  std::vector<uint8_t> file = pcx(image);
  // Byte 12 is the low byte of the horizontal resolution in a PCX header. Changing it gives the
  // file another hash at the same length, with pixels and palette untouched.
  file[12] = 96;
  return file;
}

// What one sprite of a test archive is made of. With the defaults it holds its own picture and
// palette. A `linkTo` of 0 or more makes it a link, and `data` and `withoutPalette` are then
// ignored.
struct Sprite {
  int16_t group = 1, image = 0, axisX = 1, axisY = 2;
  std::vector<uint8_t> data = pcx(picture());
  int16_t linkTo = -1;
  bool withoutPalette = false;
};

std::vector<uint8_t> archiveOf(const std::vector<Sprite>& sprites, PaletteType type = PaletteType::Individual) {
  ArchiveBuilder builder(type);
  for (const Sprite& sprite : sprites) {
    SpriteSubheader sub;
    sub.group = sprite.group;
    sub.image = sprite.image;
    sub.axisX = sprite.axisX;
    sub.axisY = sprite.axisY;
    // A link is added with its numbers and axis but no data. Its target is not checked here, which
    // lets a test link to a sprite that does not exist.
    if (sprite.linkTo >= 0) {
      sub.linkIndex = sprite.linkTo;
      builder.add(sub);
      continue;
    }
    sub.dataLength = static_cast<int32_t>(sprite.data.size());
    sub.samePalette = sprite.withoutPalette ? 1 : 0;
    // A PCX file ends with its palette, so leaving off the last kPaletteSize bytes keeps the
    // header and the pixels, and the colours then come from an earlier sprite.
    builder.add(sub, sprite.withoutPalette
                         ? std::vector<uint8_t>(sprite.data.begin(), sprite.data.end() - kPaletteSize)
                         : sprite.data);
  }
  return builder.finished();
}

// `lines` ends with the closing line, so even two equal archives give one line.
struct Report {
  std::vector<std::string> lines;
  bool differ = false;
  std::vector<SpriteMatch> seen;
};

// Takes the same steps as the command, without files or options. The archives, summaries and names
// are named locals, so they last until the comparison is over.
Report diffOf(const std::vector<uint8_t>& oldBytes, const std::vector<uint8_t>& newBytes, MatchBy by) {
  const ArchiveContents olds = parseArchive(oldBytes), news = parseArchive(newBytes);
  const std::vector<SummarisedSprite> oldSprites = summariseSprites(olds), newSprites = summariseSprites(news);
  const std::string oldName = "old.kpx", newName = "new.kpx";
  const ComparedArchive a{olds, oldSprites, oldName}, b{news, newSprites, newName};
  Report report;
  const ArchiveDiff diff = diffArchives(a, b, matchSprites(oldSprites, newSprites, by),
                                        [&report](const std::string& line) { report.lines.push_back(line); });
  report.lines.push_back(closingLine(diff.counts));
  report.differ = diff.counts.differ();
  report.seen = diff.seen;
  return report;
}

// "N bytes xxh3 H" of stored bytes, as the lines give them: the hash from
// the hash library itself, never from the code under test.
std::string stored(const std::vector<uint8_t>& bytes) {
  return format("%zu bytes xxh3 %016llx", bytes.size(),
                static_cast<unsigned long long>(XXH3_64bits(bytes.data(), bytes.size())));
}

// The bytes archiveOf stores for a sprite with `withoutPalette`, for use with stored().
std::vector<uint8_t> cut(const std::vector<uint8_t>& file) {
  return std::vector<uint8_t>(file.begin(), file.end() - kPaletteSize);
}

// One comparison and its whole report: `lines` holds the expected lines in their order, the
// closing line last.
struct Case {
  const char* name;
  std::vector<uint8_t> before, after;
  MatchBy by;
  std::vector<std::string> lines;
};

TEST(ArchiveDiff, EachPairGivesItsLinesAndVerdict) {
  const std::vector<uint8_t> plain = pcx(picture());
  const std::vector<uint8_t> marked = pcx(picture(7));
  const std::vector<uint8_t> redder = pcx(picture(9, 250));
  const std::vector<uint8_t> again = reencoded(picture());
  // The base pair shares group 1, so its groupCount is 1, and its marks 9 and 3 keep the two
  // pictures apart.
  const Sprite a{1, 0, 1, 2, plain}, b{1, 1, 1, 2, pcx(picture(3))};
  const std::vector<uint8_t> two = archiveOf({a, b});
  // The closing line of the cases in which the header stays as it was and one of the two sprites
  // changes.
  const char* sameCount = "differ: 0 header fields, 1 sprite changed, 0 added, 0 removed (2 sprites -> 2)";

  // The stored bytes stay the same here, and the expected report names the axis alone: no pixel
  // line is added for the picture having moved.
  Sprite movedAxis = b;
  movedAxis.axisX = 3;
  Sprite renumbered = b;
  renumbered.image = 4;
  Sprite redrawn = b;
  redrawn.data = marked;
  // Moving the axis from y 2 to 0 shifts the picture from rows -2 to 0 down to rows 0 to 2, so the
  // two share one row. Together they cover 5 rows of 4, or 20 positions. The old corner is
  // transparent where the new picture does not reach, which leaves 19. In the shared row the new
  // corner is transparent and the other three pixels are alike, so 19 - 3 = 16 differ.
  Sprite severally = b;
  severally.group = 2;
  severally.axisY = 0;
  severally.data = marked;
  // Has the numbers and axis of b but the picture of a. Against linkedToA, which shows that
  // picture through a link, only the way it is stored differs.
  Sprite sameAsA = b;
  sameAsA.data = plain;
  Sprite linkedToA = b;
  linkedToA.linkTo = 0;
  Sprite recoded = a;
  recoded.data = again;
  Sprite recoloured = a;
  recoloured.data = redder;
  // Group 5 occurs in neither a nor b, so adding this sprite raises groupCount as well as
  // imageCount.
  const Sprite inserted{5, 0, 1, 2, marked};

  // A shared palette: sprite 0 keeps its palette, 1 and 2 show it.
  const Sprite carrier{0, 0, 1, 2, plain};
  const Sprite carrierRed{0, 0, 1, 2, redder};
  // These two carry no palette of their own. When the carrier turns redder their stored bytes stay
  // the same, so each is expected to give a colour line but no "stored" line.
  const Sprite user1{0, 1, 1, 2, plain, -1, true}, user2{0, 2, 1, 2, pcx(picture(3)), -1, true};
  const std::vector<uint8_t> shared = archiveOf({carrier, user1, user2}, PaletteType::Shared);

  // Matching by place pairs sprites by their position in the chain. With one inserted at 1, old
  // sprite 1 (mark 3) meets the inserted one (mark 7), and the last sprite counts as added
  // although it is the old one. Matching by numbers pairs them by group and image, so the same
  // insertion gives a single "added", and a mere change of order gives no difference at all.
  const std::vector<Case> cases = {
      {"the same archive", two, two, MatchBy::Place, {"same: 2 sprites"}},
      {"an axis", two, archiveOf({a, movedAxis}), MatchBy::Place,
       {"sprite 1 (1,1): axis 1,2 -> 3,2", sameCount}},
      {"the numbers, by place", two, archiveOf({a, renumbered}), MatchBy::Place,
       {"sprite 1 (1,1): group,image 1,1 -> 1,4", sameCount}},
      {"the pixels", two, archiveOf({a, redrawn}), MatchBy::Place,
       {"sprite 1 (1,1): pixels 4x3 -> 4x3: 1 of 11 differ",
        "sprite 1 (1,1): stored " + stored(b.data) + " -> " + stored(marked), sameCount}},
      {"the same picture re-encoded", two, archiveOf({recoded, b}), MatchBy::Place,
       {"sprite 0 (1,0): same picture, other bytes: " + stored(plain) + " -> " + stored(again),
        "differ: 0 header fields, 1 sprite changed, 0 added, 0 removed (2 sprites -> 2)"}},
      {"a colour of the palette", two, archiveOf({recoloured, b}), MatchBy::Place,
       {"sprite 0 (1,0): same pixels, other colours: 10 of 11 pixels show another colour",
        "sprite 0 (1,0): stored " + stored(plain) + " -> " + stored(redder), sameCount}},
      {"several changes in one sprite", two, archiveOf({a, severally}), MatchBy::Place,
       {"header: groupCount 1 -> 2", "sprite 1 (1,1): group,image 1,1 -> 2,1", "sprite 1 (1,1): axis 1,2 -> 1,0",
        "sprite 1 (1,1): pixels 4x3 -> 4x3: 16 of 19 differ",
        "sprite 1 (1,1): stored " + stored(b.data) + " -> " + stored(marked),
        "differ: 1 header field, 1 sprite changed, 0 added, 0 removed (2 sprites -> 2)"}},
      {"a sprite added at the end", two, archiveOf({a, b, inserted}), MatchBy::Place,
       {"header: imageCount 2 -> 3", "header: groupCount 1 -> 2", "sprite 2 (5,0): added",
        "differ: 2 header fields, 0 sprites changed, 1 added, 0 removed (2 sprites -> 3)"}},
      {"a sprite inserted, by place: a cascade", two, archiveOf({a, inserted, b}), MatchBy::Place,
       {"header: imageCount 2 -> 3", "header: groupCount 1 -> 2", "sprite 1 (1,1): group,image 1,1 -> 5,0",
        "sprite 1 (1,1): pixels 4x3 -> 4x3: 1 of 11 differ",
        "sprite 1 (1,1): stored " + stored(b.data) + " -> " + stored(marked), "sprite 2 (1,1): added",
        "differ: 2 header fields, 1 sprite changed, 1 added, 0 removed (2 sprites -> 3)"}},
      {"a sprite inserted, by numbers: added", two, archiveOf({a, inserted, b}), MatchBy::Numbers,
       {"header: imageCount 2 -> 3", "header: groupCount 1 -> 2", "sprite 1 (5,0): added",
        "differ: 2 header fields, 0 sprites changed, 1 added, 0 removed (2 sprites -> 3)"}},
      {"a sprite inserted before one that changed, by numbers: named by both places", two,
       archiveOf({a, inserted, movedAxis}), MatchBy::Numbers,
       {"header: imageCount 2 -> 3", "header: groupCount 1 -> 2", "sprite 1 -> 2 (1,1): axis 1,2 -> 3,2",
        "sprite 1 (5,0): added", "differ: 2 header fields, 1 sprite changed, 1 added, 0 removed (2 sprites -> 3)"}},
      {"a sprite removed, by numbers", archiveOf({a, inserted, b}), two, MatchBy::Numbers,
       {"header: imageCount 3 -> 2", "header: groupCount 2 -> 1", "sprite 1 (5,0): removed",
        "differ: 2 header fields, 0 sprites changed, 0 added, 1 removed (3 sprites -> 2)"}},
      {"a sprite moved, by numbers", archiveOf({inserted, a, b}), archiveOf({a, b, inserted}), MatchBy::Numbers,
       {"same: 3 sprites"}},
      {"a link made", archiveOf({a, sameAsA}), archiveOf({a, linkedToA}), MatchBy::Place,
       {"sprite 1 (1,1): link none -> sprite 0 (1,0)", "sprite 1 (1,1): palette own -> sprite 0 (1,0)",
        "sprite 1 (1,1): same picture, other bytes: " + stored(plain) + " -> nothing (linked)", sameCount}},
      {"a link broken", archiveOf({a, linkedToA}), archiveOf({a, sameAsA}), MatchBy::Place,
       {"sprite 1 (1,1): link sprite 0 (1,0) -> none", "sprite 1 (1,1): palette sprite 0 (1,0) -> own",
        "sprite 1 (1,1): same picture, other bytes: nothing (linked) -> " + stored(plain), sameCount}},
      {"the palette type", two, archiveOf({a, b}, PaletteType::Shared), MatchBy::Place,
       {"header: paletteType 0 (individual) -> 1 (shared)",
        "differ: 1 header field, 0 sprites changed, 0 added, 0 removed (2 sprites -> 2)"}},
      {"a shared palette changed: the later sprites show it", shared,
       archiveOf({carrierRed, user1, user2}, PaletteType::Shared), MatchBy::Place,
       {"sprite 0 (0,0): same pixels, other colours: 10 of 11 pixels show another colour",
        "sprite 0 (0,0): stored " + stored(plain) + " -> " + stored(redder),
        "sprite 1 (0,1): same pixels, other colours: 10 of 11 pixels show another colour",
        "sprite 2 (0,2): same pixels, other colours: 10 of 11 pixels show another colour",
        "differ: 0 header fields, 3 sprites changed, 0 added, 0 removed (3 sprites -> 3)"}},
      {"a palette left out again", archiveOf({carrier, Sprite{0, 1, 1, 2, plain}}, PaletteType::Shared),
       archiveOf({carrier, user1}, PaletteType::Shared), MatchBy::Place,
       {"sprite 1 (0,1): palette own -> sprite 0 (0,0)",
        "sprite 1 (0,1): same picture, other bytes: " + stored(plain) + " -> " + stored(cut(plain)),
        sameCount}},
  };
  for (const Case& c : cases) {
    const Report report = diffOf(c.before, c.after, c.by);
    EXPECT_EQ(report.lines, c.lines) << c.name;
    // Equal archives give the closing line alone, so a case with more than one expected line must
    // be one that differs.
    EXPECT_EQ(report.differ, c.lines.size() > 1) << c.name;
  }
}

TEST(ArchiveDiff, PicturesAreComparedAsPlacedOnTheirAxes) {
  // The picture cropped by one column on the left with its axis moved to
  // match is what a game shows, pixel for pixel.
  PcxImage whole = fixture::makeImage(5, 3);
  // Column 0 stays as makeImage leaves it and has to be transparent for the two to look alike.
  // With the axis at 3, columns 1 to 4 land on positions -2 to 1. The cropped picture has its axis
  // at 2, so its columns 0 to 3 land on the same positions.
  fixture::fillRect(whole, 1, 0, 4, 3, 5);
  PcxImage cropped = fixture::makeImage(4, 3);
  fixture::fillRect(cropped, 0, 0, 4, 3, 5);
  const Report report = diffOf(archiveOf({Sprite{1, 0, 3, 2, pcx(whole)}}),
                               archiveOf({Sprite{1, 0, 2, 2, pcx(cropped)}}), MatchBy::Place);
  const std::vector<std::string> expected = {
      "sprite 0 (1,0): axis 3,2 -> 2,2",
      "sprite 0 (1,0): same picture, other bytes: " + stored(pcx(whole)) + " -> " + stored(pcx(cropped)),
      "differ: 0 header fields, 1 sprite changed, 0 added, 0 removed (1 sprites -> 1)"};
  EXPECT_EQ(report.lines, expected);
}

// Runs the command on real files in a directory of its own for each test, removed again
// afterwards. `out_` and `err_` hold the output of the latest run only.
class DiffCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "diff-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so it needs the string's own writable buffer.
    ASSERT_NE(mkdtemp(dir_.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    // An EXPECT, because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(fixture::writeFile(path, bytes));
    return path;
  }

  int run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runInspect(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  std::string dir_, out_, err_;
};

TEST_F(DiffCommandTest, TroubleNamesTheArchiveAndItsFaultAsVerifyDoes) {
  const Sprite a{1, 0, 1, 2, pcx(picture())};
  const std::string good = write("good.kpx", archiveOf({a}));
  std::vector<uint8_t> badLink = archiveOf({a, Sprite{1, 1, 0, 0, {}, 5}});
  const std::string bad = write("bad.kpx", badLink);
  ArchiveBuilder unfinishedBuilder;
  unfinishedBuilder.addWhole(1, 0, pcx(picture()));
  const std::string unfinished = write("unfinished.kpx", unfinishedBuilder.unfinished());
  const std::string other = write("other.txt", std::vector<uint8_t>(600, 'x'));
  const std::string other2 = write("good2.kpx", archiveOf({a}));
  struct TroubleCase {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<TroubleCase> cases = {
      {{"diff", good, bad},
       "celbind-inspect: " + bad + ": not sound: sprite 1 at offset 1450: links to sprite 5, which is not an earlier sprite\n"},
      {{"diff", unfinished, good},
       "celbind-inspect: " + unfinished +
           ": not sound: unfinished archive (no signature: the header is still the placeholder of a run that did not "
           "finish)\n"},
      {{"diff", good, other}, "celbind-inspect: not an archive: " + other + "\n"},
      {{"diff", good, dir_ + "/missing.kpx"}, "celbind-inspect: cannot open " + dir_ + "/missing.kpx: " + errorWords(ENOENT) + "\n"},
      {{"diff", good}, "usage: celbind-inspect diff [--brief] [--by-numbers] [--picture OUT.png] [--force] OLD NEW\n"},
      {{"diff", "--picture", good, good, good}, "celbind-inspect: " + good + " is the archive itself\n"},
      {{"diff", good, good, "--picture"},
       "usage: celbind-inspect diff [--brief] [--by-numbers] [--picture OUT.png] [--force] OLD NEW\n"},
      {{"diff", "--picture", good, good, bad}, "celbind-inspect: " + bad + ": not sound: sprite 1 at offset 1450: links to sprite 5, which is not an earlier sprite\n"},
      // What --force would never replace is said so without it too.
      {{"diff", "--picture", good, other2, good}, "celbind-inspect: " + good + " is the archive itself\n"},
      {{"diff", "--picture", dir_, good, good}, "celbind-inspect: " + dir_ + " is not a regular file; it is never replaced\n"},
  };
  for (const TroubleCase& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.err;
    EXPECT_EQ(err_, c.err);
    EXPECT_EQ(out_, "");
  }
}

TEST_F(DiffCommandTest, BriefSaysOnlyWhetherTheyDiffer) {
  const Sprite a{1, 0, 1, 2, pcx(picture())};
  Sprite moved = a;
  moved.axisX = 0;
  const std::string one = write("one.kpx", archiveOf({a}));
  const std::string two = write("two.kpx", archiveOf({moved}));
  EXPECT_EQ(run({"diff", "--brief", one, two}), 1);
  EXPECT_EQ(out_, one + " and " + two + " differ\n");
  EXPECT_EQ(run({"diff", "--brief", one, one}), 0);
  EXPECT_EQ(out_, one + " and " + one + " are the same\n");
  // The brief line stops at the first difference; the picture draws every one.
  Sprite other = a;
  other.image = 1;
  Sprite otherMoved = other;
  otherMoved.axisY = 0;
  const std::string three = write("three.kpx", archiveOf({a, other})), four = write("four.kpx", archiveOf({moved, otherMoved}));
  const std::string out = dir_ + "/brief.png";
  EXPECT_EQ(run({"diff", "--brief", "--picture", out, three, four}), 1) << err_;
  EXPECT_EQ(out_.substr(0, out_.find('\n') + 1), three + " and " + four + " differ\n");
  EXPECT_NE(out_.find(" pixels, 2 of 2 changed sprites drawn)\n"), std::string::npos) << out_;
}

// Drops the alpha value, so that a pixel can be compared with the named colours.
Rgb rgbAt(const fixture::PngPicture& png, int32_t x, int32_t y) {
  const fixture::PngPicture::Rgba p = png.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  return {p.r, p.g, p.b};
}

// The third cell marks each position whose colour changed, the two
// pictures placed on their axes (far from the images, so that the axis
// mark covers none of them).
TEST_F(DiffCommandTest, PictureMarksTheChangedPositionsOnTheAxis) {
  // A pixel's position is its column or row less the axis, so an axis of -20 puts the top-left
  // corner at 20,20. The new axis of -19 puts its left edge at 19.
  const Sprite a{1, 0, -20, -20, pcx(picture())};
  Sprite redrawn = a;
  redrawn.data = pcx(picture(7));
  redrawn.axisX = -19;  // the new picture starts one position further left
  const std::string before = write("before.kpx", archiveOf({a}));
  const std::string after = write("after.kpx", archiveOf({redrawn}));
  const std::string out = dir_ + "/changes.png";
  ASSERT_EQ(run({"diff", "--picture", out, before, after}), 1) << err_;
  fixture::PngPicture png;
  std::string error;
  ASSERT_TRUE(fixture::decodePngFile(out, png, &error)) << error;
  int64_t changed = 0, alike = 0;
  // Starting values beyond either end, so that the first pixel found sets all four edges.
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  for (int32_t y = 0; y < static_cast<int32_t>(png.height); ++y) {
    for (int32_t x = 0; x < static_cast<int32_t>(png.width); ++x) {
      const Rgb colour = rgbAt(png, x, y);
      // Only the third cell is meant to use these two colours, so the pixels that have them
      // outline the compared area wherever the cell lies in the sheet.
      if (colour != diff_colours::kChanged && colour != diff_colours::kAlike) continue;
      (colour == diff_colours::kChanged ? changed : alike) += 1;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  }
  // Positions 19 to 23 right of the axis and 20 to 22 below it, at scale
  // 2: new only in column 19, old only in 23, each mark, and the old
  // transparent corner where the new shows a colour.
  EXPECT_EQ(right - left + 1, 5 * 2);
  EXPECT_EQ(bottom - top + 1, 3 * 2);
  // Two in column 19 (its top one is transparent in both), three in column 23, the old corner at
  // 20,20, the new mark at 21,21 and the old mark at 22,21 make 8 positions, each drawn as 2 x 2
  // pixels.
  EXPECT_EQ(changed, 8 * 4);
  // The area has 5 x 3 = 15 positions. Without the 8 changed ones and the one that is transparent
  // in both, 6 are left.
  EXPECT_EQ(alike, 6 * 4);
  // Turns a position relative to the axis into the top-left pixel of its 2 x 2 square. `left` and
  // `top` stand for positions 19 and 20. The transparent corner does not shift them, as other
  // pixels of its row and column are coloured.
  const auto position = [&](int32_t x, int32_t y) { return rgbAt(png, left + 2 * (x - 19), top + 2 * (y - 20)); };
  EXPECT_EQ(position(19, 20), sheet_colours::kCheckLight);  // transparent in both
  EXPECT_EQ(position(19, 21), diff_colours::kChanged);
  EXPECT_EQ(position(20, 20), diff_colours::kChanged);
  EXPECT_EQ(position(21, 20), diff_colours::kAlike);
  EXPECT_EQ(position(21, 21), diff_colours::kChanged);  // the new mark
  EXPECT_EQ(position(22, 21), diff_colours::kChanged);  // the old mark
  EXPECT_EQ(position(23, 22), diff_colours::kChanged);
  // The report on the picture follows the lines of differences, so it is looked for from the end.
  // If it were missing, substr would throw and the test would fail there.
  EXPECT_EQ(out_.substr(out_.rfind("wrote")), "wrote " + out + " (" + std::to_string(png.width) + " x " +
                                                  std::to_string(png.height) +
                                                  " pixels, 1 of 1 changed sprites drawn)\n");
  // An existing picture is replaced only with --force.
  EXPECT_EQ(run({"diff", "--picture", out, before, after}), 2);
  // Status 1 again, not 0: a picture written successfully does not hide that the archives differ.
  EXPECT_EQ(run({"diff", "--force", "--picture", out, before, after}), 1);
}

}  // namespace
}  // namespace celbind
