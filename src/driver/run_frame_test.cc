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
    EXPECT_EQ(err.str(), "celbind: standard output: No space left on device\n");
    ASSERT_EQ(std::filesystem::exists("out.kpx"), c.finished);
    if (c.finished) {
      std::string bytes = archiveBytes();
      EXPECT_EQ(bytes.size(), 512u + 32 + 3);
      EXPECT_EQ(bytes.substr(0, 12), std::string("RiruvuraDid\0", 12));
    }
  }
}

}  // namespace
}  // namespace celbind
