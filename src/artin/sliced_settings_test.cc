#include "artin/sliced_settings.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

SheetData framesLasting(const std::vector<int32_t>& durations) {
  SheetData data;
  for (const int32_t ms : durations) {
    SheetFrame frame;
    frame.duration = ms;
    data.frames.push_back(frame);
  }
  return data;
}

TEST(SlicedSettings, GroupsInTheSheetsOrderOrNoneWhenAnActionHasNoName) {
  GroupNames groups;
  EXPECT_EQ(slicedGroups({"walk_0.png", "walk_1.png", "run d2_0.png", "idle.png", "walk_2.png"}, groups), "");
  ASSERT_EQ(groups.entries.size(), 3u);
  EXPECT_EQ(groupNamesText(groups), "# each action's name and its group number\nwalk 0\nrun d2 1\nidle 2\n");
  EXPECT_EQ(slicedGroups({"walk_0.png", "0001.png"}, groups), "0001.png names no action");
  EXPECT_TRUE(groups.entries.empty());
}

// A group whose frames all last one time is one row; otherwise each frame
// with a duration has its own. A direction other than forward goes on the
// group's row; a group named by digits is given by its number.
TEST(SlicedSettings, TimingRowsFromDurationsAndTags) {
  const struct {
    std::vector<std::string> names;
    std::vector<int32_t> durations;
    std::vector<SheetTag> tags;
    std::string rows;
  } cases[] = {
      {{"walk_0.png", "walk_1.png"}, {100, 100}, {}, "walk,*,100\n"},
      {{"walk_0.png", "walk_1.png", "run_0.png"},
       {100, 80, 50},
       {{"walk", 0, 1, PlayDirection::Pingpong}, {"run", 2, 2, PlayDirection::Forward}},
       "walk,*,,pingpong\nwalk_0.png,100\nwalk_1.png,80\nrun,*,50\n"},
      {{"a_0.png", "a_1.png", "b.png"}, {-1, 0, -1}, {{"a", 0, 1, PlayDirection::Reverse}}, "a,*,,reverse\n"},
      {{"a_0.png", "a_1.png"}, {40, -1}, {}, "a_0.png,40\n"},
      {{"12_0.png", "12_1.png"}, {30, 30}, {{"12", 0, 1, PlayDirection::Reverse}}, "0,*,30,reverse\n"},
      {{"0001.png", "0002.png"}, {30, 30}, {}, "0001.png,30\n0002.png,30\n"},
  };
  for (const auto& c : cases) {
    SheetData data = framesLasting(c.durations);
    data.tags = c.tags;
    const std::string text = frameTimingText(slicedTiming(data, c.names));
    EXPECT_EQ(text.substr(text.find('\n') + 1), c.rows) << c.names[0];
  }
}

}  // namespace
}  // namespace celbind
