#include "common/transfer_in_pieces.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace celbind {
namespace {

// Each case: what the system answers to successive steps (a count, 0 for
// the end of the file, -1 for an error), and the loop's result for 10 bytes.
TEST(TransferInPiecesTest, ShortOnlyAtTheEndAndAnErrorStaysAnError) {
  struct Case {
    const char* what;
    std::vector<int64_t> answers;
    int64_t expected;
    std::vector<size_t> offsets;  // `done` as each step saw it
  };
  const Case cases[] = {
      {"whole at once", {10}, 10, {0}},
      {"in pieces", {4, 3, 3}, 10, {0, 4, 7}},
      {"the end first", {6, 0}, 6, {0, 6}},
      {"an error at once", {-1}, -1, {0}},
      {"an error after a piece", {4, -1}, -1, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<size_t> offsets;
    const int64_t result = transferInPieces(10, [&](size_t done) -> int64_t {
      const int64_t answer = c.answers.at(offsets.size());
      offsets.push_back(done);
      if (answer < 0) errno = EIO;
      return answer;
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(offsets, c.offsets);
    if (result < 0) {
      EXPECT_EQ(errno, EIO) << "the cause is kept";
    }
  }
  int steps = 0;
  EXPECT_EQ(transferInPieces(0, [&](size_t) -> int64_t { return ++steps; }), 0);
  EXPECT_EQ(steps, 0) << "nothing to move, no call";
}

}  // namespace
}  // namespace celbind
