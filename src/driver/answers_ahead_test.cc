#include "driver/answers_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace celbind {
namespace {

TEST(AnswersAheadTest, FollowsTheDialogueToTheNextNames) {
  using namespace std::string_literals;
  using Names = std::vector<std::string>;
  const struct {
    std::string held;  // after a graphic file's name
    size_t limit;
    Names names;
  } cases[] = {
      {"0\n1\n2\n3\nb.pcx\n0\n0\n0\n0\nc.pcx\n", 5, Names{"b.pcx", "c.pcx"}},
      {"0\n1\n2\n3\nb.pcx\n0\n0\n0\n0\nc.pcx\n", 1, Names{"b.pcx"}},
      // Comments, answers that are no number (asked again), CRLF line ends.
      {"0\r\n;c\r\nx\r\n1\r\n2\r\n3\r\n; next\r\nb.pcx\r\n", 5, Names{"b.pcx"}},
      // Both sprite menus, with passed-over answers inside them.
      {"0\n0\n0\n0\n#\n3\n1\n2\nb.pcx\n0\n0\n0\n0\n#\n2\nno\n1\nc.pcx\n", 5, Names{"b.pcx", "c.pcx"}},
      // An empty name ends the answers; a line still arriving is no name.
      {"0\n0\n0\n0\n\nb.pcx\n0\n0\n0\n0\n", 5, Names{}},
      {"0\n0\n0\n0\nb.pc", 5, Names{}},
      // Too few numbers: the name is still a number answer.
      {"0\n0\n0\nb.pcx\n0\n", 5, Names{}},
      // A zero byte stops the run, and the look ahead.
      {"0\n0\n0\n0\nb.pcx\n0\n0\n0\n0\nc\0.pcx\nd.pcx\n0\n0\n0\n0\ne.pcx\n"s, 5, Names{"b.pcx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    EXPECT_EQ(graphicNamesAhead(c.held, c.limit), c.names);
  }
}

TEST(AnswersAheadTest, KeepsTheWantedAmongTheNextNames) {
  const std::string held = "0\n0\n0\n0\nb.png\n0\n0\n0\n0\nc.pcx\n0\n0\n0\n0\nd.png\n";
  auto png = [](std::string_view name) { return name.size() > 4 && name.substr(name.size() - 4) == ".png"; };
  EXPECT_EQ(graphicNamesAhead(held, 3, png), (std::vector<std::string>{"b.png", "d.png"}));
  EXPECT_EQ(graphicNamesAhead(held, 2, png), (std::vector<std::string>{"b.png"}));
}

}  // namespace
}  // namespace celbind
