/*
 * Builds small archives in memory, parses them and checks three things: the graphic file restored
 * for a sprite, the text of the answer script, and the extraction that writes both into a folder.
 * The extraction tests share a fixture whose archive holds a whole sprite, a link to it and a
 * sprite stored without its palette, and they work below a scratch folder that is deleted
 * afterwards. Refusals are checked by what is left on disk as well as by the message, because
 * extractArchive looks at the output names before its first write.
 */
#include "inspect/archive_extract.h"
#include "archive/restored_sprite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "archive/archive_fixture.h"
#include "archive/palette_sources.h"
#include "inspect/rebuild_script.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patternBytes;
using fixture::readFile;
using fixture::writeFile;

// Needs at least 768 bytes; with fewer, the start iterator would lie before the beginning of the
// vector.
std::vector<uint8_t> tail768(const std::vector<uint8_t>& bytes) {
  return std::vector<uint8_t>(bytes.end() - 768, bytes.end());
}

std::vector<uint8_t> withTail(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// mkdtemp overwrites the XXXXXX in place, so on success `pattern` itself holds the name of the new
// folder.
std::string makeScratchFolder() {
  std::string pattern = ::testing::TempDir() + "extract-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  EXPECT_NE(made, nullptr);
  return pattern;
}

// Restores sprite `number` with the palette paletteSources names for it.
std::vector<uint8_t> restore(const ArchiveContents& archive, int32_t number, bool* missing) {
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  // A negative entry means that no sprite supplies a palette; it is passed on as a null carrier.
  const int32_t source = paletteSources(archive)[static_cast<size_t>(number)];
  return restoreGraphicFile(archive, sprites[static_cast<size_t>(number)],
                            source < 0 ? nullptr : &sprites[static_cast<size_t>(source)], missing);
}

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

TEST(RestoreGraphicFileTest, GivesPaletteLessSpritesThePaletteThatApplies) {
  const std::vector<uint8_t> first = patternBytes(1000, 1);
  const std::vector<uint8_t> second = patternBytes(1200, 2);
  const std::vector<uint8_t> third = patternBytes(900, 3);
  const std::vector<uint8_t> fourth = patternBytes(800, 4);
  ArchiveBuilder builder;
  builder.addWhole(0, 0, first);
  builder.addWithoutPalette(0, 1, second);  // the palette of 0 applies
  // The link stands between the two palettes to show that it supplies none of its own and leaves
  // the one in force unchanged.
  builder.addLinked(0, 2, 0);
  builder.addWhole(0, 3, third);
  builder.addWithoutPalette(0, 4, fourth);  // the palette of 3 applies
  const ArchiveContents archive = parseArchive(builder.finished());
  // Starts as true, so the first check below passes only if the call itself clears it.
  bool missing = true;

  EXPECT_EQ(restore(archive, 0, &missing), first);
  EXPECT_FALSE(missing);
  // Of the 1200 bytes, 432 are the sprite's own and the last 768 come from sprite 0. Sprite 4
  // likewise keeps 32 of its 800 bytes.
  const std::vector<uint8_t> secondHead(second.begin(), second.end() - 768);
  EXPECT_EQ(restore(archive, 1, &missing), withTail(secondHead, tail768(first)));
  const std::vector<uint8_t> fourthHead(fourth.begin(), fourth.end() - 768);
  EXPECT_EQ(restore(archive, 4, &missing), withTail(fourthHead, tail768(third)));
  EXPECT_FALSE(missing);
}

TEST(RestoreGraphicFileTest, KeepsTheFileLengthWhenNothingButThePaletteWasLeft) {
  ArchiveBuilder builder;
  const std::vector<uint8_t> first = patternBytes(1000, 1);
  builder.addWhole(0, 0, first);
  builder.addWithoutPalette(0, 1, patternBytes(500));  // stored as 0 bytes
  const ArchiveContents archive = parseArchive(builder.finished());
  bool missing = true;
  const std::vector<uint8_t> restored = restore(archive, 1, &missing);
  const std::vector<uint8_t> palette = tail768(first);
  // The file is shorter than a palette, so only the first 500 of the 768 palette bytes fit: bytes
  // 232 to 731 of sprite 0's file. Appending the whole palette would make the file longer than it
  // was.
  EXPECT_EQ(restored, std::vector<uint8_t>(palette.begin(), palette.begin() + 500));
}

// Sprite 0 is stored whole, but its 100 bytes are too few to hold a palette, so it cannot serve as
// the source for sprite 1. The restored file still has its full 800 bytes: 32 stored ones, then
// 768 zeros.
TEST(RestoreGraphicFileTest, FillsInZerosWhenNoPaletteWasEverStored) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(100));
  builder.addWithoutPalette(0, 1, patternBytes(800, 9));
  const ArchiveContents archive = parseArchive(builder.finished());
  bool missing = false;
  const std::vector<uint8_t> restored = restore(archive, 1, &missing);
  EXPECT_TRUE(missing);
  ASSERT_EQ(restored.size(), 800u);
  EXPECT_EQ(std::vector<uint8_t>(restored.begin() + 32, restored.end()), std::vector<uint8_t>(768, 0));
}

TEST(RebuildScriptTest, AnswersNamesNumbersAndPaletteChoices) {
  ArchiveBuilder builder(PaletteType::Shared);
  builder.addWhole(4, 0, patternBytes(1000));              // the default, own palette
  builder.addLinked(4, 1, 0, 1);                           // the default, previous palette
  builder.addWithoutPalette(-2, 70, patternBytes(900));    // the default, previous palette
  builder.addWhole(5, 0, patternBytes(1000));              // own palette against the default
  builder.addWhole(5, 1, patternBytes(1000), 1);           // kept whole: must not lose its palette
  // Linked to sprite 3, with both axis values at the ends of the signed 16-bit range, to show that
  // the script prints them with sign and without clipping.
  SpriteSubheader axis;
  axis.axisX = -32768;
  axis.axisY = 32767;
  axis.linkIndex = 3;
  axis.samePalette = 0;
  builder.add(axis);
  // The whole text is compared, since the answers are read by position and one line too many would
  // shift the rest. After the file name come group, number and the two axis values. A linked
  // sprite names the file of the sprite it links to, having none of its own. The block "#", 1, 1
  // precedes only sprites 3, 4 and 5, whose palette choice departs from the shared default.
  EXPECT_EQ(renderRebuildScript(parseArchive(builder.finished())),
            "; Answers for celbind that rebuild the sprites extracted beside this file.\n"
            "; Run celbind in this folder with this file as its input: it writes rebuilt.kpx.\n"
            "#\n1\n2\n"
            "rebuilt.kpx\n"
            "; sprite 0\n"
            "sprite-0000.pcx\n4\n0\n0\n0\n"
            "; sprite 1, linked to sprite 0\n"
            "sprite-0000.pcx\n4\n1\n0\n0\n"
            "; sprite 2, stored without its palette\n"
            "sprite-0002.pcx\n-2\n70\n0\n0\n"
            "; sprite 3\n"
            "#\n1\n1\n"
            "sprite-0003.pcx\n5\n0\n0\n0\n"
            "; sprite 4\n"
            "#\n1\n1\n"
            "sprite-0004.pcx\n5\n1\n0\n0\n"
            "; sprite 5, linked to sprite 3\n"
            "#\n1\n1\n"
            "sprite-0003.pcx\n0\n0\n-32768\n32767\n");
}

TEST(RebuildScriptTest, DeclaresThePreviousPaletteOnlyWhereAnIndividualArchiveNeedsIt) {
  ArchiveBuilder builder;
  builder.addWhole(1, 0, patternBytes(1000), 1);
  builder.addWithoutPalette(1, 1, patternBytes(1000));
  builder.addWhole(1, 2, patternBytes(1000));
  const std::string script = renderRebuildScript(parseArchive(builder.finished()));
  // Each search text runs on from the line before, so it also proves where the declaration stands.
  // Sprite 0 is stored whole but flagged as sharing a palette, and gets the "#", 1, 2 block for
  // that flag.
  EXPECT_NE(script.find("\nrebuilt.kpx\n; sprite 0\n#\n1\n2\nsprite-0000.pcx\n"), std::string::npos) << script;
  EXPECT_NE(script.find("palette\n#\n1\n2\nsprite-0001.pcx\n"), std::string::npos) << script;
  // The file name follows the sprite's comment directly, which shows that no declaration was put
  // between them.
  EXPECT_NE(script.find("; sprite 2\nsprite-0002.pcx\n"), std::string::npos) << script;
}

class ExtractArchiveTest : public ::testing::Test {
 protected:
  // Only the scratch folder is made here. `folder_` does not exist yet, so the first extraction
  // has to create it.
  void SetUp() override {
    ArchiveBuilder builder;
    builder.addWhole(0, 0, first_);
    builder.addLinked(0, 1, 0);
    builder.addWithoutPalette(0, 2, second_);
    bytes_ = builder.finished();
    archive_ = parseArchive(bytes_);
    scratch_ = makeScratchFolder();
    folder_ = scratch_ + "/out";
  }

  void TearDown() override { std::filesystem::remove_all(scratch_); }

  // extractArchive writes through the report pointer, so a local one stands in when the test
  // passes none.
  bool extract(bool force, std::string* error, ExtractReport* report = nullptr) {
    ExtractReport local;
    return extractArchive(archive_, folder_, force, report ? report : &local, error);
  }

  // The parameter has the signature shared by link and symlink, so one body serves both kinds of
  // link.
  void expectForceReplacesAPlantedLink(int (*plant)(const char* target, const char* name));
  void expectNeverReplaced(int (*make)(const char* path));

  const std::vector<uint8_t> first_ = patternBytes(1000, 1);
  const std::vector<uint8_t> second_ = patternBytes(900, 2);
  std::vector<uint8_t> bytes_;
  ArchiveContents archive_;
  std::string scratch_;
  std::string folder_;
};

TEST_F(ExtractArchiveTest, WritesEverySpriteWithDataAndTheScript) {
  std::string error;
  ExtractReport report;
  ASSERT_TRUE(extract(false, &error, &report)) << error;
  // Two sprite files and the script; the linked sprite gets no file.
  EXPECT_EQ(report.filesWritten, 3);
  EXPECT_EQ(readFile(folder_ + "/sprite-0000.pcx"), first_);
  EXPECT_EQ(readFile(folder_ + "/sprite-0002.pcx"),
            withTail(std::vector<uint8_t>(second_.begin(), second_.begin() + 132), tail768(first_)));
  EXPECT_FALSE(exists(folder_ + "/sprite-0001.pcx"));
  const std::vector<uint8_t> script = readFile(folder_ + "/rebuild.txt");
  EXPECT_EQ(std::string(script.begin(), script.end()), renderRebuildScript(archive_));
}

TEST_F(ExtractArchiveTest, RefusesToOverwriteWithoutForce) {
  std::string error;
  ASSERT_TRUE(extract(false, &error)) << error;
  ASSERT_TRUE(writeFile(folder_ + "/sprite-0000.pcx", {1, 2, 3}));
  // With the script gone, finding it again after the refused run would prove that something had
  // been written.
  ASSERT_EQ(unlink((folder_ + "/rebuild.txt").c_str()), 0);

  EXPECT_FALSE(extract(false, &error));
  EXPECT_NE(error.find("sprite-0000.pcx exists"), std::string::npos) << error;
  EXPECT_EQ(readFile(folder_ + "/sprite-0000.pcx"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(exists(folder_ + "/rebuild.txt")) << "nothing may be written once a name is taken";

  ASSERT_TRUE(extract(true, &error)) << error;
  EXPECT_EQ(readFile(folder_ + "/sprite-0000.pcx"), first_);
}

// A link planted under an output name is replaced by a new file: the file
// it points to, outside the folder, keeps its bytes.
void ExtractArchiveTest::expectForceReplacesAPlantedLink(int (*plant)(const char* target, const char* name)) {
  std::string error;
  ASSERT_TRUE(extract(true, &error)) << error;
  // Beside the output folder and inside the same scratch folder, because a hard link cannot cross
  // file systems.
  const std::string outside = scratch_ + "/outside";
  ASSERT_TRUE(writeFile(outside, {7}));
  const std::string planted = folder_ + "/sprite-0002.pcx";
  // link and symlink fail on a name that is taken, so the extracted file has to go first.
  ASSERT_EQ(unlink(planted.c_str()), 0);
  ASSERT_EQ(plant(outside.c_str(), planted.c_str()), 0);

  ASSERT_TRUE(extract(true, &error)) << error;
  EXPECT_EQ(readFile(outside), (std::vector<uint8_t>{7}));
  struct stat info;
  // lstat looks at the name itself, so a symbolic link left in place would fail the regular-file
  // check. A surviving hard link would pass that one, but shows as a link count of 2.
  ASSERT_EQ(lstat(planted.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_nlink, 1u);
  EXPECT_EQ(readFile(planted).size(), second_.size());
}

TEST_F(ExtractArchiveTest, ForceReplacesAPlantedHardLinkWithoutWritingThroughIt) {
  expectForceReplacesAPlantedLink(link);
}

TEST_F(ExtractArchiveTest, ForceReplacesAPlantedSymbolicLinkWithoutWritingThroughIt) {
  expectForceReplacesAPlantedLink(symlink);
}

// A pipe, a folder: never opened (a pipe would block the extraction), never
// removed, with or without --force, and nothing is written before the refusal.
void ExtractArchiveTest::expectNeverReplaced(int (*make)(const char* path)) {
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force ? "with force" : "without force");
    // Each round starts from a fresh folder, as the planted pipe or folder of the round before is
    // still there.
    std::filesystem::remove_all(folder_);
    ASSERT_EQ(mkdir(folder_.c_str(), 0777), 0);
    ASSERT_TRUE(writeFile(folder_ + "/sprite-0000.pcx", {1, 2, 3}));
    const std::string planted = folder_ + "/sprite-0002.pcx";
    ASSERT_EQ(make(planted.c_str()), 0);
    std::string error;
    EXPECT_FALSE(extract(force, &error));
    // Names are checked in sprite order. Without force the search ends at the existing sprite 0;
    // with force that regular file is acceptable, and the planted name of sprite 2 stops the run.
    // Sprite 0 must keep its three bytes even then, since replacing starts only after every name
    // has passed.
    EXPECT_EQ(error, force ? planted + ": not a regular file, not replaced"
                           : folder_ + "/sprite-0000.pcx exists; --force overwrites it");
    EXPECT_EQ(readFile(folder_ + "/sprite-0000.pcx"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(exists(planted));
    EXPECT_FALSE(exists(folder_ + "/rebuild.txt"));
  }
}

TEST_F(ExtractArchiveTest, NeverReplacesAFolder) {
  // mkdir takes a mode as well, so a lambda supplies it; having no captures, it converts to the
  // plain function pointer expected.
  expectNeverReplaced([](const char* path) { return mkdir(path, 0777); });
}

TEST_F(ExtractArchiveTest, NeverReplacesAPipe) {
  expectNeverReplaced([](const char* path) { return mkfifo(path, 0666); });
}

TEST_F(ExtractArchiveTest, RefusesAnArchiveWithFaults) {
  std::vector<uint8_t> bytes = bytes_;
  fixture::patch16(bytes, 1544 + 16, 2);  // sprite 1 links forward
  archive_ = parseArchive(bytes);
  std::string error;
  EXPECT_FALSE(extract(false, &error));
  EXPECT_NE(error.find("not sound (1 fault,"), std::string::npos) << error;
  // Verification comes before the output folder is created, so a refused archive leaves no trace
  // on disk.
  EXPECT_FALSE(exists(folder_));
}

TEST_F(ExtractArchiveTest, ExtractsAnUnfinishedArchiveWithANote) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, first_);
  archive_ = parseArchive(builder.unfinished());
  std::string error;
  std::vector<std::string> notes;
  ExtractReport report;
  report.note = [&notes](const std::string& note) { notes.push_back(note); };
  ASSERT_TRUE(extract(false, &error, &report)) << error;
  // Just the note about the unfinished archive: the one sprite carries its own palette, so no note
  // about a missing palette joins it.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("unfinished"), std::string::npos);
  EXPECT_EQ(readFile(folder_ + "/sprite-0000.pcx"), first_);
}

}  // namespace
}  // namespace celbind
