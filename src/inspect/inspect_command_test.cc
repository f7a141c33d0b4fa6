#include "inspect/inspect_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "archive/archive_fixture.h"
#include "common/error_words.h"
#include "common/version.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patternBytes;

// Each test gets a fresh folder, removed afterwards with all it holds. The sound archive has two
// sprites: sprite 0 with 1000 bytes of data and sprite 1 linked to it; the counts expected below
// rest on that.
class InspectCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "inspect-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so the folder's real name is in `pattern` only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    ArchiveBuilder builder;
    builder.addWhole(1, 0, patternBytes(1000));
    builder.addLinked(1, 1, 0);
    sound_ = scratch_ + "/sound.kpx";
    ASSERT_TRUE(fixture::writeFile(sound_, builder.finished()));
    unfinished_ = scratch_ + "/unfinished.kpx";
    ASSERT_TRUE(fixture::writeFile(unfinished_, builder.unfinished()));
    std::vector<uint8_t> damaged = builder.finished();
    // Losing a single byte at the end is enough for verify to report 1 and extract to refuse,
    // while the archive still loads.
    damaged.resize(damaged.size() - 1);
    damaged_ = scratch_ + "/damaged.kpx";
    ASSERT_TRUE(fixture::writeFile(damaged_, damaged));
  }

  void TearDown() override { std::filesystem::remove_all(scratch_); }

  int run(const std::vector<std::string>& args) {
    // Drops the text of the previous run, so a test may call run repeatedly and look at the last
    // run alone.
    out_.str("");
    err_.str("");
    return runInspect(args, out_, err_);
  }

  std::string scratch_, sound_, unfinished_, damaged_;
  std::ostringstream out_, err_;
};

TEST_F(InspectCommandTest, ExitStatusTellsSoundFromUnsoundAndTrouble) {
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  // Status 1 appears only for verify on an archive that could be read. A missing file, a wrong
  // operand count and an option the command does not take (list --force) all give 2.
  const std::vector<Case> cases = {
      {{"verify", sound_}, 0},
      {{"verify", unfinished_}, 1},
      {{"verify", damaged_}, 1},
      {{"verify", scratch_ + "/missing.kpx"}, 2},
      {{"list", damaged_}, 0},
      {{"list", "--csv", sound_}, 0},
      {{"list", scratch_ + "/missing.kpx"}, 2},
      {{}, 2},
      {{"frobnicate", sound_}, 2},
      {{"list"}, 2},
      {{"list", "--force", sound_}, 2},
      {{"verify", sound_, sound_}, 2},
      {{"extract", sound_}, 2},
      {{"extract", damaged_, scratch_ + "/out"}, 2},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += arg + " ";
    SCOPED_TRACE(line);
    EXPECT_EQ(run(c.args), c.status) << out_.str() << err_.str();
  }
}

TEST_F(InspectCommandTest, ListPrintsTheDumpAndCsvOneLinePerSprite) {
  ASSERT_EQ(run({"list", sound_}), 0);
  EXPECT_NE(out_.str().find("totals: 2 sprites, 1 with data, 1 linked"), std::string::npos) << out_.str();
  ASSERT_EQ(run({"list", "--csv", sound_}), 0);
  const std::string csv = out_.str();
  // Three line ends for two sprites: a heading line and one line per sprite.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
  EXPECT_TRUE(err_.str().empty());
}

TEST_F(InspectCommandTest, HelpAndVersionGoToStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  const std::vector<Case> cases = {
      {{"-h"}, "usage: celbind-inspect list [--csv] ARCHIVE"},
      {{"--help"}, "usage: celbind-inspect list [--csv] ARCHIVE"},
      {{"list", "--help"}, "usage: celbind-inspect list [--csv] ARCHIVE"},
      {{"--version"}, "celbind-inspect " CELBIND_VERSION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(run(c.args), 0);
    const std::string out = out_.str();
    // Compares the first line only, since the usage runs over many; for a text without a line end,
    // find gives npos and substr keeps it whole.
    EXPECT_EQ(out.substr(0, out.find('\n')), c.firstLine);
    EXPECT_EQ(err_.str(), "");
  }
}

// Every command refuses a file that is neither an archive nor the zero
// placeholder of an unfinished one, instead of listing its bytes as sprites.
TEST_F(InspectCommandTest, CommandsRefuseAFileThatIsNotAnArchive) {
  const std::string other = scratch_ + "/sprite.pcx";
  ASSERT_TRUE(fixture::writeFile(other, patternBytes(2000, 1)));
  const std::vector<std::vector<std::string>> commands = {
      {"list", other}, {"list", "--csv", other}, {"verify", other}, {"extract", other, scratch_ + "/out"}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(run(args), 2);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(err_.str(), "celbind-inspect: not an archive: " + other + "\n");
  }
  // The refusal must come before the output folder is created.
  EXPECT_FALSE(std::filesystem::exists(scratch_ + "/out"));
}

TEST_F(InspectCommandTest, ExtractHonoursForce) {
  const std::string folder = scratch_ + "/out";
  ASSERT_EQ(run({"extract", sound_, folder}), 0) << err_.str();
  // Two files for two sprites: the linked sprite has no file of its own, and the second file is
  // the rebuild script.
  EXPECT_NE(out_.str().find("wrote 2 files to " + folder), std::string::npos) << out_.str();
  // The folder now holds the first run's files, so the same line is refused until --force is
  // given.
  EXPECT_EQ(run({"extract", sound_, folder}), 2);
  EXPECT_NE(err_.str().find("exists"), std::string::npos) << err_.str();
  EXPECT_EQ(run({"extract", "--force", sound_, folder}), 0) << err_.str();
}

// Every write fails as on a full disk.
class FullDisk : public std::streambuf {
 protected:
  // The buffer sets up no put area, so characters reach overflow or xsputn at once. Returning eof,
  // or 0 characters written, makes the stream record the failure, and errno supplies the reason
  // the message must name.
  int_type overflow(int_type) override {
    errno = ENOSPC;
    return traits_type::eof();
  }
  std::streamsize xsputn(const char*, std::streamsize) override {
    errno = ENOSPC;
    return 0;
  }
};

TEST_F(InspectCommandTest, OutputThatCannotBeWrittenIsTrouble) {
  const std::vector<std::vector<std::string>> commands = {
      {"list", sound_}, {"list", "--csv", sound_}, {"verify", sound_}, {"extract", sound_, scratch_ + "/out"}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    FullDisk disk;
    std::ostream out(&disk);
    std::ostringstream err;
    EXPECT_EQ(runInspect(args, out, err), 2);
    EXPECT_EQ(err.str(), "celbind-inspect: standard output: " + errorWords(ENOSPC) + "\n");
  }
}

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when unknown.
long statusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // Comparing one character more than the name takes in the colon, so a longer field with the
    // same beginning does not match. For "VmRSS:  1234 kB", stol skips the blanks and stops at the
    // unit, giving 1234.
    if (line.compare(0, field.size() + 1, field + ":") == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// How far the resident memory rose above its level at the start while `run`
// ran, in KiB; -1 where the system cannot tell (the peak is reset first).
long peakGrowthKiB(const std::function<void()>& run) {
  {
    // On Linux, writing 5 here sets the peak resident size back to the current one; without it
    // VmHWM could still show a peak from an earlier test. The flush makes a refused write visible
    // in the stream's state before it is tested.
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    if (!reset) return -1;
  }
  // Read after the reset and before the run, so that memory the process already held is not
  // counted.
  const long before = statusKiB("VmRSS");
  run();
  const long peak = statusKiB("VmHWM");
  return before < 0 || peak < 0 ? -1 : peak - before;
}

// One sprite of 48 MiB (sparse, so the file costs no disk): listing hashes
// all of it and extract copies it, yet neither holds it in memory.
TEST_F(InspectCommandTest, ListAndExtractKeepMemoryFlatWhateverTheSpriteSize) {
  constexpr int64_t kData = int64_t{48} << 20;
  SpriteSubheader sub;
  sub.dataLength = static_cast<int32_t>(kData);
  // The offset just past the data: 512 + 32 + 50331648 = 50332192, which fits in 32 bits.
  sub.nextOffset = static_cast<int32_t>(512 + 32 + kData);
  ArchiveHeader header;
  header.imageCount = 1;
  header.groupCount = 1;
  std::vector<uint8_t> head(512 + 32);
  encodeArchiveHeader(header, head.data());
  encodeSubheader(sub, head.data() + 512);
  const std::string big = scratch_ + "/big.kpx";
  ASSERT_TRUE(fixture::writeFile(big, head));
  // Only the 544 bytes of headers were written; truncate extends the file to its full length, and
  // the added part reads as zeros.
  ASSERT_EQ(truncate(big.c_str(), 512 + 32 + kData), 0);

  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"list", big}, {"extract", big, scratch_ + "/big"}}) {
    SCOPED_TRACE(args[0]);
    int status = -1;
    const long growth = peakGrowthKiB([&] { status = run(args); });
    // Skips rather than fails where the peak is unknown, since -1 would pass the limit below
    // without proving anything.
    if (growth < 0) GTEST_SKIP() << "the peak memory cannot be measured here";
    EXPECT_EQ(status, 0) << err_.str();
    // The limit is 16 MiB, a third of the sprite, so holding the data in memory even once would
    // exceed it.
    EXPECT_LT(growth, 16 * 1024) << "KiB above the start";
  }
  EXPECT_EQ(std::filesystem::file_size(scratch_ + "/big/sprite-0000.pcx"), static_cast<uintmax_t>(kData));
}

}  // namespace
}  // namespace celbind
