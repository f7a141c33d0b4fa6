#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/frame_timing.h"
#include "settings/group_names.h"

namespace celbind {
namespace {

const std::string kFolder = std::string(CELBIND_SOURCE_DIR) + "/tests/data/settings_files/";

std::string fileText(const std::string& name) {
  std::ifstream file(kFolder + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

std::string shownNames(const GroupNames& names) {
  std::vector<std::string> parts;
  for (const GroupName& entry : names.entries) parts.push_back(entry.name + "=" + std::to_string(entry.group));
  return "names" + std::string(parts.empty() ? "" : " ") + joined(parts, "|");
}

std::string shownRows(const FrameTiming& timing) {
  std::vector<std::string> parts;
  for (const TimingRow& row : timing.rows) {
    const std::string group = row.action.empty() ? std::to_string(row.group) : row.action;
    const std::string ms = row.ms > 0 ? std::to_string(row.ms) : "-";
    switch (row.kind) {
      case TimingRowKind::Frame: parts.push_back("frame " + row.frame + " " + ms); break;
      case TimingRowKind::Sprite: parts.push_back("sprite " + group + " " + std::to_string(row.image) + " " + ms); break;
      case TimingRowKind::Group:
        parts.push_back("group " + group + " " + ms + " " + (row.hasDirection ? playDirectionName(row.direction) : "-"));
        break;
    }
  }
  return "rows " + joined(parts, "|");
}

std::string shownTimes(const SpriteTiming& times) {
  std::vector<std::string> parts;
  for (const auto& [sprite, ms] : times.sprites) {
    parts.push_back(std::to_string(sprite.first) + "," + std::to_string(sprite.second) + "=" + std::to_string(ms));
  }
  for (const auto& [group, ms] : times.groups) parts.push_back(std::to_string(group) + ",*=" + std::to_string(ms));
  for (const auto& [group, direction] : times.directions) {
    parts.push_back(std::to_string(group) + "=" + playDirectionName(direction));
  }
  return "times " + joined(parts, " ");
}

// The table the page's reader is held to as well (tests/browser/settings.test.mjs
// reads the same folder).
TEST(SettingsFiles, EveryCaseOfTheSharedTable) {
  GroupNames forTiming;
  ASSERT_EQ(readGroupNames("groups-for-timing.txt", fileText("groups-for-timing.txt"), forTiming), "");
  std::ifstream table(kFolder + "expected.txt");
  ASSERT_TRUE(table);
  int cases = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab);
    const size_t second = line.find('\t', tab + 1);
    const std::string expected = line.substr(tab + 1, second == std::string::npos ? std::string::npos : second - tab - 1);
    const std::string text = fileText(name);
    ++cases;
    SCOPED_TRACE(name);
    if (name.compare(0, 7, "groups-") == 0) {
      GroupNames names;
      const std::string fault = readGroupNames(name, text, names);
      EXPECT_EQ(fault.empty() ? shownNames(names) : "refused " + fault, expected);
      continue;
    }
    FrameTiming timing;
    const std::string fault = readFrameTiming(name, text, timing);
    EXPECT_EQ(fault.empty() ? shownRows(timing) : "refused " + fault, expected);
    if (second == std::string::npos) continue;
    const std::string resolved = line.substr(second + 1);
    const bool withNames = resolved.compare(0, 27, "with groups-for-timing.txt:") == 0;
    SpriteTiming times;
    const std::string unresolved = resolveFrameTiming(timing, withNames ? &forTiming : nullptr, times);
    const std::string prefix = withNames ? "with groups-for-timing.txt: " : "with no groups file: ";
    EXPECT_EQ(prefix + (unresolved.empty() ? shownTimes(times) : "refused " + unresolved), resolved);
  }
  EXPECT_GT(cases, 40);
}

// What the writers write reads back as what they were given.
TEST(SettingsFiles, WrittenFilesReadBack) {
  GroupNames names;
  names.entries = {{"walk", 3, 0}, {"run d2", -7, 0}, {"12", 0, 0}};
  GroupNames read;
  ASSERT_EQ(readGroupNames("g.txt", groupNamesText(names), read), "");
  EXPECT_EQ(shownNames(read), shownNames(names));

  FrameTiming timing;
  TimingRow frame;
  frame.frame = "walk 3.png";
  frame.ms = 80;
  TimingRow sprite;
  sprite.kind = TimingRowKind::Sprite;
  sprite.action = "run d2";
  sprite.image = -1;
  sprite.ms = 655350;
  TimingRow group;
  group.kind = TimingRowKind::Group;
  group.group = -3;
  group.hasDirection = true;
  group.direction = PlayDirection::PingpongReverse;
  TimingRow timed = group;
  timed.group = 4;
  timed.ms = 1;
  timed.hasDirection = false;
  timing.rows = {frame, sprite, group, timed};
  FrameTiming back;
  ASSERT_EQ(readFrameTiming("t.csv", frameTimingText(timing), back), "");
  EXPECT_EQ(shownRows(back), shownRows(timing));
}

TEST(SettingsFiles, NamesThatReadBack) {
  for (const char* name : {"walk", "run d2", "12", "a;b", "x#"}) EXPECT_TRUE(groupNameReadsBack(name)) << name;
  for (const char* name : {"", " walk", "walk\t", "#walk", ";walk", "a\nb"}) EXPECT_FALSE(groupNameReadsBack(name)) << name;
}

TEST(SettingsFiles, PlayOrders) {
  const struct {
    size_t count;
    PlayDirection direction;
    std::vector<size_t> order;
  } cases[] = {
      {4, PlayDirection::Forward, {0, 1, 2, 3}},
      {4, PlayDirection::Reverse, {3, 2, 1, 0}},
      {4, PlayDirection::Pingpong, {0, 1, 2, 3, 2, 1}},
      {4, PlayDirection::PingpongReverse, {3, 2, 1, 0, 1, 2}},
      {2, PlayDirection::Pingpong, {0, 1}},
      {1, PlayDirection::PingpongReverse, {0}},
      {0, PlayDirection::Pingpong, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(playOrder(c.count, c.direction), c.order) << c.count;
}

}  // namespace
}  // namespace celbind
