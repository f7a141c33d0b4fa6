// Whole runs that check which stored sprites a link may name: the 16-bit
// linkIndex reaches sprite 32767 at most, and a sprite after the first with
// dataLength 0 reads as a link itself. A duplicate of such a sprite is
// stored again.
#include <fstream>
#include <iterator>

#include "archive/archive_records.h"
#include "driver/run_fixture.h"

namespace celbind {
namespace {

std::string sprite(const std::string& name, int image = 0) {
  return name + "\n0\n" + std::to_string(image) + "\n0\n0\n";
}

// The subheaders of the chain, walked from offset 512.
std::vector<SpriteSubheader> subheadersOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<SpriteSubheader> subheaders;
  for (size_t at = kArchiveHeaderSize; at + kSubheaderSize <= bytes.size();) {
    SpriteSubheader subheader = decodeSubheader(bytes.data() + at);
    subheaders.push_back(subheader);
    if (static_cast<size_t>(subheader.nextOffset) <= at) break;
    at = static_cast<size_t>(subheader.nextOffset);
  }
  return subheaders;
}

// What readers rely on: a sprite after the first with dataLength 0 is a
// link to an earlier sprite stored with data (sprite 0 counts as stored).
void expectSoundLinks(const std::vector<SpriteSubheader>& subheaders) {
  for (size_t i = 1; i < subheaders.size(); ++i) {
    if (subheaders[i].dataLength != 0) continue;
    int target = subheaders[i].linkIndex;
    ASSERT_GE(target, 0) << "sprite " << i;
    ASSERT_LT(static_cast<size_t>(target), i) << "sprite " << i;
    EXPECT_TRUE(target == 0 || subheaders[static_cast<size_t>(target)].dataLength != 0)
        << "sprite " << i << " links to the link " << target;
  }
}

class LinkTargetRun : public fixture::ScratchRun {
 protected:
  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
};

// Sprite 32767 is the last a link can name; a duplicate of sprite 32768,
// by name or by content, is stored again instead of being linked to the
// low 16 bits of its number.
TEST_F(LinkTargetRun, LinksReachSprite32767AndNoFurther) {
  put("a.bin", "aaaa");
  put("edge.bin", "edge");
  put("edgecopy.bin", "edge");
  put("b.bin", "bbbb");
  put("bcopy.bin", "bbbb");
  std::string script = "out.kpx\n";
  script.reserve(33000 * 16);
  for (int i = 0; i < 32767; ++i) script += sprite("a.bin");  // 1..32766 link to 0
  script += sprite("edge.bin");      // 32767
  script += sprite("b.bin");         // 32768
  script += sprite("edge.bin", 1);   // 32769: by name to 32767
  script += sprite("edgecopy.bin");  // 32770: by content to 32767
  script += sprite("b.bin", 1);      // 32771: stored again
  script += sprite("bcopy.bin");     // 32772: stored again
  script += sprite("a.bin", 1);      // 32773: by name to 0
  run({"-f"}, script + "\n");
  ASSERT_EQ(status_, 0);
  EXPECT_TRUE(printedLine("Same filename: edge.bin (32767)\n"));
  EXPECT_TRUE(printedLine("File edgecopy.bin is same as edge.bin (32767)\n"));
  EXPECT_FALSE(printedLine("(32768)"));
  EXPECT_FALSE(printedLine("(32771)"));
  EXPECT_TRUE(printedLine("Total number of images:  32774\n"));
  EXPECT_TRUE(printedLine("Total number of unique images:  5\n"));

  std::vector<SpriteSubheader> subheaders = subheadersOf("out.kpx");
  ASSERT_EQ(subheaders.size(), 32774u);
  expectSoundLinks(subheaders);
  struct Expected {
    size_t sprite;
    int32_t dataLength;
    int16_t linkIndex;
  } expected[] = {{32766, 0, 0}, {32767, 4, 0}, {32768, 4, 0}, {32769, 0, 32767},
                  {32770, 0, 32767}, {32771, 4, 0}, {32772, 4, 0}, {32773, 0, 0}};
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.sprite);
    EXPECT_EQ(subheaders[e.sprite].dataLength, e.dataLength);
    EXPECT_EQ(subheaders[e.sprite].linkIndex, e.linkIndex);
  }
}

// An empty file stored as sprite 0 can still be linked to; one stored
// later has dataLength 0 like a link, so its duplicates are stored again.
TEST_F(LinkTargetRun, EmptyFilesAfterTheFirstSpriteAreNoLinkTargets) {
  put("x.bin", "x");
  put("e.bin", "");
  put("e2.bin", "");
  struct Case {
    std::string script;
    const char* unique;
    bool linked;  // the later empty files are linked (to sprite 0)
  } cases[] = {
      {sprite("e.bin") + sprite("e.bin") + sprite("e2.bin"),
       "Total number of unique images:  1\n", true},
      // Sprites 2 and 3 are stored again: with no data they read as links
      // to sprite 0, as sprite 1 does, never as links to the link sprite 1.
      {sprite("x.bin") + sprite("e.bin") + sprite("e.bin") + sprite("e2.bin"),
       "Total number of unique images:  4\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    run({"-f"}, "out.kpx\n" + c.script + "\n");
    ASSERT_EQ(status_, 0);
    EXPECT_TRUE(printedLine(c.unique)) << printed_;
    EXPECT_EQ(printedLine("Same filename: e.bin (0)\n"), c.linked);
    EXPECT_EQ(printedLine("File e2.bin is same as e.bin (0)\n"), c.linked);
    EXPECT_FALSE(printedLine("(1)\n"));
    expectSoundLinks(subheadersOf("out.kpx"));
  }
}

}  // namespace
}  // namespace celbind
