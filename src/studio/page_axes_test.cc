#include "studio/page_axes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace celbind {
namespace {

// Two frames: walk1 cropped by (3, 5) under -c, walk2 not cropped; the
// rule gives walk1 (10, 40) and walk2 (12, 40).
std::vector<BuiltSprite> sprites() {
  BuiltSprite walk1;
  walk1.frame = "walk1.png";
  walk1.group = 0, walk1.image = 1;
  walk1.answerX = 10, walk1.answerY = 40, walk1.storedX = 7, walk1.storedY = 35, walk1.ruleX = 10, walk1.ruleY = 40;
  BuiltSprite walk2 = walk1;
  walk2.frame = "walk2.png";
  walk2.image = 2;
  walk2.answerX = 14, walk2.answerY = 41, walk2.storedX = 14, walk2.storedY = 41, walk2.ruleX = 12, walk2.ruleY = 40;
  return {walk1, walk2};
}

TEST(PageAxesTest, TheArchivesAxesBecomeTheFramesOwnForEveryFrameOffTheRule) {
  const struct {
    const char* page;
    const char* file;
  } cases[] = {
      // walk2 keeps its axis from axes.csv; walk1 stays on the rule.
      {"group,image,x,y\n0,1,7,35\n0,2,14,41\n", "name,x,y\nwalk2.png,14,41\n"},
      // walk1 moved one left in the archive: one left in the frame too.
      {"group,image,x,y\n0,1,6,35\n", "name,x,y\nwalk1.png,9,40\nwalk2.png,14,41\n"},
      // walk2 back on the rule: its line goes.
      {"group,image,x,y\r\n0,2,12,40\r\n", "name,x,y\n"},
      // As the page saves them, with the stored image's size (or none).
      {"group,image,x,y,width,height\n0,1,8,35,20,30\n0,2,14,41,,\n", "name,x,y\nwalk1.png,11,40\nwalk2.png,14,41\n"},
  };
  for (const auto& c : cases) {
    std::string file;
    EXPECT_EQ(folderAxesFromPage(c.page, sprites(), file), "") << c.page;
    EXPECT_EQ(file, c.file) << c.page;
  }
}

TEST(PageAxesTest, RowsThatCannotBeAppliedAreRefusedWithTheirLine) {
  const struct {
    const char* page;
    const char* fault;
  } cases[] = {
      {"group,image,x,y\n0,9,1,1\n", "line 2: no sprite of group 0 image 9"},
      {"group,image,x,y\n0,1,1\n", "line 2: not group,image,x,y: 0,1,1"},
      {"0,1,1,x\n", "line 1: not group,image,x,y: 0,1,1,x"},
      {"0,1,40000,1\n", "line 1: not group,image,x,y: 0,1,40000,1"},
      {"0,1,1,1,1\n", "line 1: not group,image,x,y: 0,1,1,1,1"},
      {"0,1,1,1,20,\n", "line 1: not group,image,x,y: 0,1,1,1,20,"},
  };
  for (const auto& c : cases) {
    std::string file;
    EXPECT_EQ(folderAxesFromPage(c.page, sprites(), file), c.fault) << c.page;
  }
}

}  // namespace
}  // namespace celbind
