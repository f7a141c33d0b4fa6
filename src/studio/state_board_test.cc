#include "studio/state_board.h"

#include <gtest/gtest.h>

#include <string>

namespace celbind {
namespace {

// A stream is told every state after the one it sent, in turn; one that
// fell far behind skips to the oldest kept, and is told the newest last.
TEST(StateBoardTest, EachStreamIsToldTheStatesAfterItsOwnInTurn) {
  StateBoard board;
  StateBoard::Seen seen;
  EXPECT_FALSE(board.waitAfter(0, seen, 0));
  for (int i = 1; i <= 40; ++i) board.publish("state " + std::to_string(i));
  EXPECT_EQ(board.current().json, "state 40");

  ASSERT_TRUE(board.waitAfter(38, seen, 0));
  EXPECT_EQ(seen.version, 39u);
  EXPECT_EQ(seen.json, "state 39");
  // Far behind: from the oldest of the last 16, then on in turn.
  ASSERT_TRUE(board.waitAfter(2, seen, 0));
  EXPECT_EQ(seen.json, "state 25");
  uint64_t sent = seen.version;
  int told = 1;
  while (board.waitAfter(sent, seen, 0)) {
    sent = seen.version;
    ++told;
  }
  EXPECT_EQ(told, 16);
  EXPECT_EQ(seen.json, "state 40");
  board.stop();
  EXPECT_FALSE(board.waitAfter(0, seen, 0));
}

}  // namespace
}  // namespace celbind
