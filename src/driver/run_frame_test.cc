// Whole runs whose standard streams fail: a read error is no end of the
// answers, and a failed write of standard output is reported once the
// archive is finished.
#include "driver/run_frame.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>

#include "common/error_words.h"
#include "driver/run_fixture.h"

namespace celbind {
namespace {

// Serves `text`, then fails as a read of a broken device does.
class FailingInput : public std::streambuf {
 public:
  explicit FailingInput(std::string text) : text_(std::move(text)) {
    setg(&text_[0], &text_[0], &text_[0] + text_.size());
  }

 protected:
  int_type underflow() override {
    errno = EIO;
    throw std::ios_base::failure("read error");
  }

 private:
  std::string text_;
};

// Takes `room` bytes, then fails as a write to a full device does.
class FailingOutput : public std::streambuf {
 public:
  explicit FailingOutput(size_t room) : room_(room) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    if (taken.size() >= room_) {
      errno = ENOSPC;
      return traits_type::eof();
    }
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  size_t room_;
};

const char kSprite[] = "a.bin\n0\n0\n0\n0\n";

class StandardStreamRun : public fixture::ScratchRun {
 protected:
  void SetUp() override {
    ScratchRun::SetUp();
    std::ofstream("a.bin", std::ios::binary) << "abc";
  }

  std::string archiveBytes() {
    std::ifstream in("out.kpx", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(StandardStreamRun, AReadErrorEndsTheRunAndLeavesTheArchiveUnfinished) {
  struct Case {
    const char* what;
    std::string before;  // the answers read before the error
    bool created;
    size_t length;  // of the unfinished archive
  } cases[] = {
      {"at the archive name", "; a comment\n", false, 0},
      {"between sprites", std::string("out.kpx\n") + kSprite, true, 512 + 32 + 3},
      {"inside a sprite's block", std::string("out.kpx\n") + kSprite + "a.bin\n0\n", true,
       512 + 32 + 3},
      {"in a menu", "out.kpx\n#\n", true, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("out.kpx");
    FailingInput input(c.before);
    std::istream in(&input);
    std::ostringstream out, err;
    EXPECT_EQ(runCelBind({"-q"}, in, out, err), 1);
    std::string printed = out.str();
    EXPECT_EQ(printed.substr(printed.find('\n') + 1), "\nRead error: standard input\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(std::filesystem::exists("out.kpx"), c.created);
    if (c.created) {
      std::string bytes = archiveBytes();
      EXPECT_EQ(bytes.size(), c.length);
      EXPECT_EQ(bytes.substr(0, 512), std::string(512, '\0'));  // the placeholder
    }
  }
}

TEST_F(StandardStreamRun, AFailedWriteOfStandardOutputIsReportedAfterTheArchiveIsDone) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string answers;
    size_t room;  // bytes standard output takes before it fails
    bool finished;
  } cases[] = {
      {"from the start", {}, std::string("out.kpx\n") + kSprite + "\n", 0, true},
      {"in the summary", {"-s"}, std::string("out.kpx\n") + kSprite + "\n", 60, true},
      {"usage", {"-h"}, "", 0, false},
      {"aborted", {}, "\n", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("out.kpx");
    std::istringstream in(c.answers);
    FailingOutput output(c.room);
    std::ostream out(&output);
    std::ostringstream err;
    EXPECT_EQ(runCelBind(c.args, in, out, err), 1);
    EXPECT_EQ(err.str(), "celbind: standard output: " + errorWords(ENOSPC) + "\n");
    ASSERT_EQ(std::filesystem::exists("out.kpx"), c.finished);
    if (c.finished) {
      std::string bytes = archiveBytes();
      EXPECT_EQ(bytes.size(), 512u + 32 + 3);
      EXPECT_EQ(bytes.substr(0, 12), std::string("RiruvuraDid\0", 12));
    }
  }
}

// UTF-16 bytes of `text`, little- or big-endian, after the byte-order mark.
std::string utf16WithMark(const std::u16string& text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// A script as an editor may save it, a comment first and a file name with a
// letter outside ASCII among the answers: every form gives the archive and
// the dialogue of the plain UTF-8 script.
TEST_F(StandardStreamRun, AScriptWithAByteOrderMarkOrInUtf16IsReadAsItsText) {
  std::ofstream("\xC3\xA9t\xC3\xA9.bin", std::ios::binary) << "xyz";
  const std::string utf8 = "; my sprites\r\nout.kpx\r\n\xC3\xA9t\xC3\xA9.bin\r\n1\r\n2\r\n3\r\n4\r\n";
  const std::u16string text = u"; my sprites\r\nout.kpx\r\n\u00E9t\u00E9.bin\r\n1\r\n2\r\n3\r\n4\r\n";
  std::istringstream plainIn(utf8);
  std::ostringstream plainOut;
  ASSERT_EQ(runCelBind({}, plainIn, plainOut), 0) << plainOut.str();
  const std::string plainArchive = archiveBytes();
  ASSERT_EQ(plainArchive.size(), 512u + 32 + 3);
  const struct {
    const char* what;
    std::string bytes;
  } forms[] = {
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 LE", utf16WithMark(text, true)},
      {"UTF-16 BE", utf16WithMark(text, false)},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    std::filesystem::remove("out.kpx");
    std::istringstream in(form.bytes);
    std::ostringstream out;
    EXPECT_EQ(runCelBind({}, in, out), 0);
    EXPECT_EQ(out.str(), plainOut.str());
    EXPECT_EQ(archiveBytes(), plainArchive);
  }
}

TEST_F(StandardStreamRun, Utf16WithoutItsMarkIsRefusedBeforeTheArchiveIsCreated) {
  std::string bytes;
  for (char c : std::string("out.kpx\r\na.bin\r\n0\r\n0\r\n0\r\n0\r\n")) bytes += std::string{c, '\0'};
  std::istringstream in(bytes);
  std::ostringstream out;
  EXPECT_EQ(runCelBind({"-q"}, in, out), 1);
  const std::string printed = out.str();
  EXPECT_EQ(printed.substr(printed.find('\n') + 1),
            "\nAnswers in UTF-16 without a byte-order mark (a zero byte in a line): save the answer script as "
            "UTF-8, or as UTF-16 with its byte-order mark\n");
  EXPECT_FALSE(std::filesystem::exists("out.kpx"));
}

}  // namespace
}  // namespace celbind
