/*
 * Checks the archive verifier by building small archives in memory, damaging some of them, and
 * comparing the faults, warnings and rendered text with exact expectations. Byte vectors go
 * through parseArchive and then verifyArchive, mostly by way of verifyBytes, so no test touches a
 * file. The damage tests share one four-sprite archive and patch it at fixed offsets, which hold
 * only while the builder's layout stays as it is. Faults and an unfinished header make an archive
 * unsound; warnings do not.
 */
#include "archive/archive_verifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "archive/archive_fixture.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patch16;
using fixture::patch32;
using fixture::patternBytes;

// Offsets of the sound archive below.
constexpr int64_t kSprite0 = 512;   // whole, 1000 bytes
// Each offset is the previous one plus a 32-byte subheader and the stored bytes: 512 + 32 + 1000 =
// 1544. A linked sprite stores no data, so the next one follows 32 bytes later, at 1576.
constexpr int64_t kSprite1 = 1544;  // linked to 0
constexpr int64_t kSprite2 = 1576;  // without its palette, 900 -> 132 bytes
// Leaving out the 768 palette bytes stores 900 - 768 = 132 bytes, so this is 1576 + 32 + 132.
constexpr int64_t kSprite3 = 1740;  // linked to 0
constexpr int64_t kFileLength = 1772;

// Builds the archive that the damage tests start from: four sprites in groups 1 and 2, two with
// data and two linked to sprite 0. Changing a sprite here moves the offsets above and the counts
// quoted in the expected messages.
std::vector<uint8_t> soundArchive() {
  ArchiveBuilder builder;
  builder.addWhole(1, 0, patternBytes(1000));
  builder.addLinked(1, 1, 0);
  builder.addWithoutPalette(2, 0, patternBytes(900));
  builder.addLinked(2, 1, 0, 1);
  std::vector<uint8_t> bytes = builder.finished();
  // Catches a layout that no longer fits the constants, which would otherwise make the patches
  // land on the wrong fields.
  EXPECT_EQ(static_cast<int64_t>(bytes.size()), kFileLength);
  return bytes;
}

Verification verifyBytes(const std::vector<uint8_t>& bytes) { return verifyArchive(parseArchive(bytes)); }

TEST(ArchiveVerifierTest, FindsNothingWrongWithASoundArchive) {
  const Verification verification = verifyBytes(soundArchive());
  EXPECT_TRUE(verification.sound());
  EXPECT_FALSE(verification.unfinished);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(verification.faults.empty()) << describeFault(verification.faults.front());
}

TEST(ArchiveVerifierTest, AcceptsTheEdgesOfTheFormat) {
  ArchiveBuilder builder(PaletteType::Shared);
  builder.addWhole(0, 0, patternBytes(1000), 1);       // first sprite declares the previous palette
  // With 500 bytes, fewer than the 768 to be left out, the stored length is 0 rather than
  // negative.
  builder.addWithoutPalette(-1, -1, patternBytes(500));  // palette rule leaves nothing stored
  builder.addWhole(0, 2, patternBytes(2000), 1);       // kept whole by a crop that could not run
  builder.addLinked(-1, 3, 2);
  builder.addWhole(7, 4, {});                           // an empty graphic file reads as a link to 0
  EXPECT_TRUE(verifyBytes(builder.finished()).sound());
  // An archive with a header and no sprites is sound as well.
  EXPECT_TRUE(verifyBytes(ArchiveBuilder().finished()).sound());
}

// A PCX file of a kind without palette: whole with samePalette 1 is how
// celbind stores it; without its last 768 bytes its image is cut short.
TEST(ArchiveVerifierTest, PcxFileWithoutPaletteMustBeStoredWhole) {
  fixture::PcxImage colour = fixture::makeImage(24, 16, 24);
  // Values stay at 190 or below, under 192 where PCX run markers begin, so no pixel needs escaping
  // as a run.
  for (size_t i = 0; i < colour.pixels.size(); ++i) colour.pixels[i] = static_cast<uint8_t>(i % 191);
  const std::vector<uint8_t> file = fixture::encodePcx(colour);
  // The file must be long enough that the shortened copy still holds the full 128-byte PCX header,
  // from which its kind is told.
  ASSERT_GT(file.size(), 768u + 128u);

  ArchiveBuilder whole(PaletteType::Shared);
  whole.addWhole(0, 0, patternBytes(1000));
  whole.addWhole(0, 1, file, 1);
  EXPECT_TRUE(verifyBytes(whole.finished()).sound());

  ArchiveBuilder cut(PaletteType::Shared);
  // An ordinary sprite comes first because leaving the palette out of sprite 0 is a fault of its
  // own and would hide the one tested here.
  cut.addWhole(0, 0, patternBytes(1000));
  cut.addWithoutPalette(0, 1, file);
  const Verification verification = verifyBytes(cut.finished());
  ASSERT_EQ(verification.faults.size(), 1u);
  EXPECT_EQ(verification.faults[0].spriteNumber, 1);
  EXPECT_NE(verification.faults[0].message.find("kind without palette is stored without its last 768 bytes"),
            std::string::npos);
}

// One damage per case: the fault must name the right sprite and offset (or
// the header) and say what is wrong.
TEST(ArchiveVerifierTest, NamesEachFault) {
  // One row of the table: damage edits a fresh sound archive in place, and sprite and offset say
  // where the fault must be reported, with -1 and 0 standing for the header. words is only a part
  // of the message, so the rest of the wording may change.
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    int32_t sprite;
    int64_t offset;
    const char* words;
  };
  // Patches at a sprite's offset hit nextOffset at +0, dataLength at +4, linkIndex at +16 and
  // samePalette at +18. A data length of 1001 allows 1001 stored bytes, or 1001 - 768 = 233
  // without the palette; 1768 fits the 1000 stored bytes only as a sprite without its palette,
  // which sprite 0 may not be. Where the damage breaks the chain early, the header's counts no
  // longer match the sprites reached, yet that must not add a second fault.
  const Case cases[] = {
      {"version", [](auto& b) { b[15] = 2; }, -1, 0, "version bytes are 00 01 00 02"},
      {"first subheader offset", [](auto& b) { patch32(b, 24, 500); }, -1, 0, "firstSubheaderOffset is 500"},
      {"subheader size", [](auto& b) { patch32(b, 28, 31); }, -1, 0, "subheaderSize is 31"},
      {"palette type", [](auto& b) { b[32] = 2; }, -1, 0, "paletteType is 2"},
      {"header reserved", [](auto& b) { b[511] = 1; }, -1, 0, "reserved header bytes"},
      {"image count", [](auto& b) { patch32(b, 20, 5); }, -1, 0, "imageCount is 5, but the chain holds 4"},
      {"group count", [](auto& b) { patch32(b, 16, 1); }, -1, 0, "groupCount is 1, but the sprites use 2"},
      {"link forward", [](auto& b) { patch16(b, kSprite1 + 16, 2); }, 1, kSprite1, "links to sprite 2, which is not an earlier"},
      {"link to itself", [](auto& b) { patch16(b, kSprite1 + 16, 1); }, 1, kSprite1, "links to sprite 1, which is not an earlier"},
      {"negative link", [](auto& b) { patch16(b, kSprite3 + 16, -3); }, 3, kSprite3, "links to sprite -3"},
      {"link to a link", [](auto& b) { patch16(b, kSprite3 + 16, 1); }, 3, kSprite3, "links to sprite 1, which is itself linked"},
      {"link index on data", [](auto& b) { patch16(b, kSprite2 + 16, 1); }, 2, kSprite2, "linkIndex 1, not 0"},
      {"stored length", [](auto& b) { patch32(b, kSprite0 + 4, 1001); }, 0, kSprite0, "stored length 1000, expected 1001 or 233"},
      {"negative data length", [](auto& b) { patch32(b, kSprite2 + 4, -5); }, 2, kSprite2, "dataLength -5 is negative"},
      {"first sprite without palette", [](auto& b) { patch32(b, kSprite0 + 4, 1768); }, 0, kSprite0, "first sprite is stored without its palette"},
      {"palette left out, declared own", [](auto& b) { b[kSprite2 + 18] = 0; }, 2, kSprite2, "samePalette is 0"},
      {"same palette value", [](auto& b) { b[kSprite3 + 18] = 2; }, 3, kSprite3, "samePalette is 2"},
      {"subheader reserved", [](auto& b) { b[kSprite1 + 31] = 9; }, 1, kSprite1, "reserved subheader bytes"},
      {"next offset past the end", [](auto& b) { patch32(b, kSprite3, kFileLength + 1); }, 3, kSprite3, "lies past the end of the file"},
      {"linked sprite running past the end", [](auto& b) { patch32(b, kSprite1, kFileLength + 1); }, 1, kSprite1, "lies past the end of the file"},
      {"file cut in a subheader", [](auto& b) { b.resize(kFileLength - 1); }, 3, kSprite3, "only 31 bytes left"},
      {"file cut in the data", [](auto& b) { b.resize(1700); }, 2, kSprite2, "nextOffset 1740 lies past the end"},
      {"next offset going back", [](auto& b) { patch32(b, kSprite2, kSprite1); }, 2, kSprite2, "does not lie past the subheader's own end"},
      {"trailing bytes", [](auto& b) { b.resize(kFileLength + 5); }, 4, kFileLength, "only 5 bytes left"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for every case keeps damage from piling up.
    std::vector<uint8_t> bytes = soundArchive();
    c.damage(bytes);
    const Verification verification = verifyBytes(bytes);
    EXPECT_FALSE(verification.sound());
    // A wrong count ends the whole test here, so later cases do not run; it also guards the index
    // below.
    ASSERT_EQ(verification.faults.size(), 1u);
    const ArchiveFault& fault = verification.faults[0];
    EXPECT_EQ(fault.spriteNumber, c.sprite);
    EXPECT_EQ(fault.offset, c.offset);
    EXPECT_NE(fault.message.find(c.words), std::string::npos) << fault.message;
  }
}

// Two sprite faults come in walk order and the header's count fault last, since groupCount can be
// compared only once the sprites' groups are known.
TEST(ArchiveVerifierTest, ReportsEveryFaultNotJustTheFirst) {
  std::vector<uint8_t> bytes = soundArchive();
  patch16(bytes, kSprite1 + 16, 3);
  bytes[kSprite2 + 20] = 1;
  patch32(bytes, 16, 9);
  const Verification verification = verifyBytes(bytes);
  ASSERT_EQ(verification.faults.size(), 3u);
  EXPECT_EQ(verification.faults[0].spriteNumber, 1);
  EXPECT_EQ(verification.faults[1].spriteNumber, 2);
  EXPECT_EQ(verification.faults[2].spriteNumber, -1);
}

// Being unfinished is a state of its own: the fault list stays empty, yet sound() is false. Only
// sprite 0 draws a warning, as the linked sprite has no data of its own to judge.
TEST(ArchiveVerifierTest, RecognisesAnUnfinishedArchive) {
  ArchiveBuilder builder;
  builder.addWhole(1, 0, patternBytes(1000));
  builder.addLinked(1, 1, 0);
  const std::vector<uint8_t> bytes = builder.unfinished();
  const Verification verification = verifyBytes(bytes);
  EXPECT_TRUE(verification.unfinished);
  EXPECT_TRUE(verification.faults.empty());
  EXPECT_FALSE(verification.sound());
  EXPECT_EQ(renderVerification(parseArchive(bytes), verification),
            "sprite 0: not a PCX image\n"
            "unfinished archive: no signature, the header is still the placeholder of a run that did not "
            "finish\n"
            "not sound: unfinished, 1 warning, 2 sprites walked\n");
}

TEST(ArchiveVerifierTest, StillChecksTheSpritesOfAnUnfinishedArchive) {
  ArchiveBuilder builder;
  builder.addWhole(1, 0, patternBytes(1000));
  // Sprite 4 does not exist in this archive of two, so the link is a fault; the placeholder header
  // must add none.
  builder.addLinked(1, 1, 4);
  const Verification verification = verifyBytes(builder.unfinished());
  EXPECT_TRUE(verification.unfinished);
  ASSERT_EQ(verification.faults.size(), 1u);
  EXPECT_EQ(verification.faults[0].spriteNumber, 1);
}

// A file too short for a header must still parse and give a single fault, rendered with the prefix
// "header:" and no offset.
TEST(ArchiveVerifierTest, RejectsAFileShorterThanTheHeader) {
  const Verification verification = verifyBytes(std::vector<uint8_t>(100, 0));
  ASSERT_EQ(verification.faults.size(), 1u);
  EXPECT_EQ(describeFault(verification.faults[0]),
            "header: the file is 100 bytes long, shorter than the 512-byte header");
}

// Pins the report's wording: a fault carries the sprite's offset, a warning only its number, and
// the last line sums up. Linked sprites 1 and 3 get no PCX warning.
TEST(ArchiveVerifierTest, RendersFaultsWithSpriteAndOffset) {
  std::vector<uint8_t> bytes = soundArchive();
  patch16(bytes, kSprite3 + 16, 1);
  const ArchiveContents archive = parseArchive(bytes);
  EXPECT_EQ(renderVerification(archive, verifyArchive(archive)),
            "sprite 0: not a PCX image\n"
            "sprite 2: not a PCX image\n"
            "sprite 3 at offset 1740: links to sprite 1, which is itself linked\n"
            "not sound: 1 fault, 2 warnings, 4 sprites walked\n");
  const ArchiveContents sound = parseArchive(soundArchive());
  EXPECT_EQ(renderVerification(sound, verifyArchive(sound)), "sprite 0: not a PCX image\n"
                                                             "sprite 2: not a PCX image\n"
                                                             "sound: 4 sprites, 2 warnings\n");
}

// A game looks sprites up by group and image: a later sprite with an earlier
// one's numbers is never reached. Such a sprite, and data that cannot be a
// PCX image, are warned of, counted apart from the faults: they leave a
// sound archive sound. The report keeps the order of the walk.
TEST(ArchiveVerifierTest, WarnsOfRepeatedNumbersAndOfDataThatAreNoPcxImage) {
  // The offset 1893 expected for sprite 6 depends on this image encoding to 905 bytes: 512 + 6 *
  // 32 + 905 + 20 + 127 + (905 - 768) = 1893.
  const std::vector<uint8_t> pcx = fixture::encodePcx(fixture::makeImage(4, 4));
  const std::string text = "hello, not an image\n";
  ArchiveBuilder builder;
  builder.addWhole(1, 2, pcx);
  builder.addWhole(1, 3, std::vector<uint8_t>(text.begin(), text.end()));
  builder.addLinked(1, 2, 0);
  // At 127 bytes, one short of a PCX header, and with sprite 1's numbers, this sprite draws two
  // warnings, the repeated numbers first.
  builder.addWhole(1, 3, std::vector<uint8_t>(pcx.begin(), pcx.begin() + 127));  // too short for a header
  builder.addWithoutPalette(-1, 2, pcx);  // the same image in another group, stored without its palette
  // Sprites 0 and 2 both have these numbers already; the warning names sprite 0, the first holder.
  builder.addLinked(1, 2, 4);
  const ArchiveContents archive = parseArchive(builder.finished());
  const Verification verification = verifyArchive(archive);
  EXPECT_TRUE(verification.sound());
  EXPECT_EQ(verification.warningCount, 5);
  const std::string warnings =
      "sprite 1: not a PCX image\n"
      "sprite 2: same group and image as sprite 0\n"
      "sprite 3: same group and image as sprite 1\n"
      "sprite 3: not a PCX image\n"
      "sprite 5: same group and image as sprite 0\n";
  EXPECT_EQ(renderVerification(archive, verification), warnings + "sound: 6 sprites, 5 warnings\n");

  // The builder goes on after finished(), so the six sprites and their warnings stay the same and
  // these two become sprites 6 and 7.
  builder.addLinked(7, 7, 2);  // a link to a linked sprite: a fault between warnings
  builder.addWhole(1, 2, pcx);
  const ArchiveContents withFault = parseArchive(builder.finished());
  std::ostringstream written;
  // Writing while walking must give the same text as verifying first and rendering afterwards, so
  // both are compared below.
  const Verification streamed = writeVerification(withFault, written);
  EXPECT_FALSE(streamed.sound());
  EXPECT_EQ(streamed.warningCount, 6);
  EXPECT_TRUE(streamed.warnings.empty());  // reported as found, not kept
  EXPECT_EQ(written.str(), renderVerification(withFault, verifyArchive(withFault)));
  EXPECT_EQ(written.str(), warnings +
            "sprite 6 at offset 1893: links to sprite 2, which is itself linked\n"
            "sprite 7: same group and image as sprite 0\n"
            "not sound: 1 fault, 6 warnings, 8 sprites walked\n");
}

}  // namespace
}  // namespace celbind
