#include "common/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace celbind {
namespace {

using std::chrono::milliseconds;

// The line is written over from its start, what a longer text left beyond
// a shorter one's end made blank, and blanked at the end, so whatever is
// printed next starts on a clean line.
TEST(ProgressLine, WritesOverItselfAndLeavesABlankLine) {
  std::ostringstream terminal;
  {
    ProgressLine line(&terminal, milliseconds(0), milliseconds(0));
    line.show(progressText("reading frames", 9, 10));
    line.show(progressText("reading frames", 10, 10));
    line.show(progressText("writing frames", 1, 10));
    line.show("done");
  }
  EXPECT_EQ(terminal.str(),
            "\rreading frames: 9 of 10"
            "\rreading frames: 10 of 10"
            "\rwriting frames: 1 of 10 \rwriting frames: 1 of 10"
            "\rdone                   \rdone"
            "\r    \r");
}

// Quick work shows nothing; counts of one stage no more often than the
// interval, while a new stage shows at once; no terminal, nothing at all.
TEST(ProgressLine, ShowsOnlyWhatLongWorkNeeds) {
  std::ostringstream terminal;
  {
    ProgressLine quick(&terminal, milliseconds(3600 * 1000), milliseconds(0));
    quick.show("reading frames: 1 of 2");
    quick.clear();
  }
  EXPECT_EQ(terminal.str(), "");
  {
    ProgressLine line(&terminal, milliseconds(0), milliseconds(3600 * 1000));
    line.show("reading frames: 1 of 2");
    line.show("reading frames: 2 of 2");
    line.show("writing frames: 1 of 2");
  }
  EXPECT_EQ(terminal.str(), "\rreading frames: 1 of 2\rwriting frames: 1 of 2\r                      \r");
  ProgressLine none(nullptr, milliseconds(0), milliseconds(0));
  none.show("reading frames: 1 of 2");
}

}  // namespace
}  // namespace celbind
