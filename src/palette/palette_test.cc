#include "palette/palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace celbind {
namespace {

TEST(Palette, DefaultIsUsePreviousOnlyAfterTheFirstSpriteOfASharedArchive) {
  EXPECT_EQ(defaultSamePalette(PaletteType::Individual, 0), 0);
  EXPECT_EQ(defaultSamePalette(PaletteType::Individual, 5), 0);
  EXPECT_EQ(defaultSamePalette(PaletteType::Shared, 0), 0);
  EXPECT_EQ(defaultSamePalette(PaletteType::Shared, 1), 1);
}

TEST(Palette, RuleDropsLast768BytesNeverBelowZero) {
  struct Case {
    int64_t length;
    uint8_t samePalette;
    int64_t imageCount;
    int64_t stored;
    bool own;
  } cases[] = {
      {900, 1, 1, 132, false}, {500, 1, 1, 0, false},  {768, 1, 1, 0, false},
      {769, 1, 1, 1, false},   {0, 1, 1, 0, false},    {900, 1, 0, 900, true},
      {900, 0, 3, 900, true},  {500, 0, 3, 500, true},
  };
  for (const Case& c : cases) {
    StoredLength result = applyPaletteRule(c.length, c.samePalette, c.imageCount);
    EXPECT_EQ(result.dataLength, c.length);
    EXPECT_EQ(result.storedLength, c.stored) << c.length;
    EXPECT_EQ(result.ownPalette, c.own) << c.length;
  }
}

// One sprite's data: `length` bytes ending in a palette filled with `tone`.
std::vector<uint8_t> dataWithPalette(size_t length, uint8_t tone) {
  std::vector<uint8_t> data(length, 0xAA);
  for (size_t i = length >= 768 ? length - 768 : 0; i < length; ++i) data[i] = tone;
  return data;
}

struct CheckRun {
  LastPalette last;
  int eliminated = 0;
  int counted = 0;

  // Runs the check like the sprite loop, returning the stored length.
  int64_t check(const std::vector<uint8_t>& data, int64_t imageCount, uint8_t samePalette = 0,
                bool dedup = true, uint8_t* samePaletteOut = nullptr) {
    StoredLength lengths = applyPaletteRule(static_cast<int64_t>(data.size()), samePalette,
                                            imageCount);
    const uint8_t* trailer = data.size() > 768 ? data.data() + data.size() - 768 : data.data();
    PaletteCheck result = checkPalette(last, trailer, lengths.storedLength,
                                       lengths.ownPalette, samePalette, dedup, imageCount);
    eliminated += result.eliminated;
    counted += result.counted;
    if (samePaletteOut) *samePaletteOut = samePalette;
    return lengths.storedLength;
  }
};

TEST(Palette, OnlyTheMostRecentPaletteIsCompared) {
  CheckRun ppq;
  uint8_t same = 0;
  EXPECT_EQ(ppq.check(dataWithPalette(900, 1), 0), 900);
  EXPECT_EQ(ppq.check(dataWithPalette(900, 1), 1, 0, true, &same), 132);
  EXPECT_EQ(same, 1);
  EXPECT_EQ(ppq.check(dataWithPalette(900, 2), 2), 900);
  EXPECT_EQ(ppq.eliminated, 1);
  EXPECT_EQ(ppq.counted, 2);

  CheckRun pqp;
  pqp.check(dataWithPalette(900, 1), 0);
  pqp.check(dataWithPalette(900, 2), 1);
  pqp.check(dataWithPalette(900, 1), 2);
  EXPECT_EQ(pqp.eliminated, 0);
  EXPECT_EQ(pqp.counted, 3);
}

TEST(Palette, SpriteUsingThePreviousPaletteLeavesLastPaletteAlone) {
  CheckRun run;
  run.check(dataWithPalette(900, 1), 0);
  EXPECT_EQ(run.check(dataWithPalette(900, 2), 1, /*samePalette=*/1), 132);
  EXPECT_EQ(run.check(dataWithPalette(900, 1), 2), 132);
  EXPECT_EQ(run.counted, 1);
  EXPECT_EQ(run.eliminated, 1);
}

TEST(Palette, ShortDataAreCountedButNeverCompared) {
  CheckRun run;
  EXPECT_EQ(run.check(dataWithPalette(768, 1), 0), 768);
  EXPECT_FALSE(run.last.stored);
  // Nothing stored yet: an all-zero palette must not match the empty memory.
  EXPECT_EQ(run.check(std::vector<uint8_t>(900, 0), 1), 900);
  EXPECT_EQ(run.eliminated, 0);
  EXPECT_EQ(run.check(dataWithPalette(769, 0), 2), 1);
  EXPECT_EQ(run.counted, 2);
}

TEST(Palette, WithoutDedupNothingIsEliminated) {
  CheckRun run;
  run.check(dataWithPalette(900, 1), 0, 0, false);
  EXPECT_EQ(run.check(dataWithPalette(900, 1), 1, 0, false), 900);
  EXPECT_EQ(run.eliminated, 0);
  EXPECT_EQ(run.counted, 2);
}

// Data without a palette trailer (a PCX file of another kind than 8-bit):
// stored whole whatever samePalette says, never cut by -p, counted when the
// sprite declared a palette of its own, and never compared with afterwards.
TEST(Palette, DataWithoutPaletteAreNeverCut) {
  struct Case {
    int64_t length;
    uint8_t samePalette;
    int64_t imageCount;
    bool own;
  } cases[] = {{900, 1, 1, false}, {500, 1, 1, false}, {900, 1, 0, true}, {900, 0, 3, true}};
  for (const Case& c : cases) {
    StoredLength result = applyPaletteRule(c.length, c.samePalette, c.imageCount, false);
    EXPECT_EQ(result.dataLength, c.length);
    EXPECT_EQ(result.storedLength, c.length);
    EXPECT_EQ(result.ownPalette, c.own) << c.length;
  }

  LastPalette last;
  const std::vector<uint8_t> data = dataWithPalette(900, 7);
  const uint8_t* tail = data.data() + 900 - 768;
  int64_t stored = 900;
  bool own = true;
  uint8_t same = 0;
  checkPalette(last, tail, stored, own, same, true, 0);  // an 8-bit file
  ASSERT_TRUE(last.stored);
  // A file without palette ending in the very same 768 bytes: kept whole.
  PaletteCheck check = checkPalette(last, tail, stored, own, same, true, 1, false);
  EXPECT_FALSE(check.eliminated);
  EXPECT_TRUE(check.counted);
  EXPECT_EQ(stored, 900);
  EXPECT_EQ(same, 0);
  // Its last bytes are no palette in the archive: a later 8-bit file equal
  // to them is not told to use them.
  EXPECT_FALSE(last.stored);
  check = checkPalette(last, tail, stored, own, same, true, 2);
  EXPECT_FALSE(check.eliminated);
  EXPECT_EQ(stored, 900);

  // Declared to use the previous palette: nothing happens, nothing counted.
  own = false;
  check = checkPalette(last, tail, stored, own, same, true, 3, false);
  EXPECT_FALSE(check.counted);
  EXPECT_TRUE(last.stored);
  // 768 bytes or fewer with a palette of its own: counted, memory untouched.
  own = true;
  stored = 500;
  check = checkPalette(last, tail, stored, own, same, true, 4, false);
  EXPECT_TRUE(check.counted);
  EXPECT_TRUE(last.stored);
}

// Without -p a sprite's bytes may stay in its file: it is counted as one
// with them, and the palette it would have left behind is none to compare
// with, so a later check can never match bytes it did not see.
TEST(Palette, DataNotHeldAreCountedAndLeaveNoPalette) {
  CheckRun run;
  run.check(dataWithPalette(900, 1), 0);
  ASSERT_TRUE(run.last.stored);
  int64_t stored = 900;
  bool own = true;
  uint8_t same = 0;
  PaletteCheck check = checkPalette(run.last, nullptr, stored, own, same, false, 1);
  EXPECT_TRUE(check.counted);
  EXPECT_FALSE(check.eliminated);
  EXPECT_EQ(stored, 900);
  EXPECT_FALSE(run.last.stored);
}

TEST(Palette, OnlyPcxFilesOfOtherKindsThan8BitLackAPalette) {
  std::vector<uint8_t> head(128, 0);
  head[0] = 10, head[2] = 1, head[3] = 8, head[65] = 3;
  EXPECT_FALSE(dataHavePalette(head.data(), head.size()));
  head[65] = 1;
  EXPECT_TRUE(dataHavePalette(head.data(), head.size()));
  head[3] = 4;
  EXPECT_FALSE(dataHavePalette(head.data(), head.size()));
  EXPECT_TRUE(dataHavePalette(head.data(), 127));  // too short for a header
}

}  // namespace
}  // namespace celbind
