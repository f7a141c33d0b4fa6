#include "pictures/viewer_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "common/base64.h"

namespace celbind {
namespace {

TEST(Base64, StandardTextWithPaddingAndPiecesThatJoin) {
  // The last case gives its length because a plain literal would end at the zero byte: ff fe 00
  // splits into the six-bit values 63, 63, 56 and 0, which is "//4A".
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
               {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    std::string text;
    appendBase64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), text);
    EXPECT_EQ(text, c.text) << c.bytes;
  }
  // The leading "x" shows that text is appended, not replaced. Pieces join cleanly only when each
  // one but the last is a multiple of three bytes long, since padding in the middle would end the
  // data early.
  std::string joined = "x";
  const uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a'};
  appendBase64(bytes, 3, joined);
  appendBase64(bytes + 3, 2, joined);
  EXPECT_EQ(joined, "xZm9vYmE=");
}

TEST(ViewerPage, EscapesEveryCharacterThatCouldLeaveTheAttribute) {
  EXPECT_EQ(escapeHtmlAttribute("a\"b'c<d>e&f"), "a&quot;b&#39;c&lt;d&gt;e&amp;f");
  EXPECT_EQ(escapeHtmlAttribute("plain name.kpx"), "plain name.kpx");
}

std::vector<uint8_t> fromBase64(const std::string& text) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<uint32_t>(alphabet.find(c));
    // `count` is the number of bits not yet turned into a byte. For "Zg==", 25 and 32 give twelve
    // bits; the upper eight are 0x66, 'f', and the four left over are dropped at the '='.
    if ((count += 6) >= 8) bytes.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
  }
  return bytes;
}

std::vector<uint8_t> inflated(const std::vector<uint8_t>& deflated, size_t size) {
  // The spare byte lets data that inflates to one byte too many show up as a longer result;
  // anything beyond that makes uncompress fail.
  std::vector<uint8_t> bytes(size + 1);
  uLongf length = static_cast<uLongf>(bytes.size());
  EXPECT_EQ(uncompress(bytes.data(), &length, deflated.data(), static_cast<uLong>(deflated.size())), Z_OK);
  bytes.resize(length);
  return bytes;
}

std::string pageFor(const std::vector<uint8_t>& bytes, const std::string& name) {
  const ArchiveContents archive = parseArchive(bytes);
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  EXPECT_TRUE(writeViewerPage(archive, name, file));
  // The writer leaves the file position at the end of the page, so the length has to be taken
  // before the rewind.
  std::string page(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  EXPECT_EQ(std::fread(&page[0], 1, page.size(), file), page.size());
  std::fclose(file);
  return page;
}

// The page carries the archive, deflated, in its data block and nothing
// else changes; the bytes come back whole, also from more than one piece
// read.
TEST(ViewerPage, TheArchiveTakesThePlaceOfItsMarker) {
  std::vector<uint8_t> large(size_t{7} << 20);
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  // The short input spells a closing script tag. Base64 has no '<', so the first "</script>" after
  // the marker is still the end of the data block.
  for (const auto& bytes : {std::vector<uint8_t>{'<', '/', 's', 'c', 'r', 'i', 'p', 't', '>', 0, 255}, large}) {
    const std::string page = pageFor(bytes, "<b>.kpx");
    const std::string opening =
        "<script type=\"application/octet-stream\" id=\"archive-data\" data-encoding=\"deflate\" data-length=\"" +
        std::to_string(bytes.size()) + "\" data-name=\"&lt;b&gt;.kpx\">";
    const std::string empty(reinterpret_cast<const char*>(kViewerPage), kViewerPageSize);
    const size_t at = empty.find("<!-- archive data -->");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(page.compare(0, at, empty, 0, at), 0);
    ASSERT_EQ(page.compare(at, opening.size(), opening), 0);
    const size_t close = page.find("</script>", at);
    ASSERT_NE(close, std::string::npos);
    const std::string text = page.substr(at + opening.size(), close - at - opening.size());
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(inflated(fromBase64(text), bytes.size()), bytes);
    // 9 is the length of "</script>" and 21 that of the marker, so both sides start just after the
    // replaced part.
    EXPECT_EQ(page.substr(close + 9), empty.substr(at + 21));
    EXPECT_EQ(empty.find("<script src"), std::string::npos) << "every script is inline";
    EXPECT_NE(empty.find("script-src 'sha256-"), std::string::npos);
  }
}

// The groups and timing files go after the archive's block, each as
// base64 under its own file name, so that no byte of them can end the block.
TEST(ViewerPage, CarriesTheGroupsAndTimingFilesInBlocksOfTheirOwn) {
  ShownSettings settings;
  settings.groupsFile = "art/groups.txt";
  settings.groupsText = "walk 0\n</script><b>\n";
  settings.timingFile = "t\"q.csv";
  settings.timingText = "walk,*,100\n";
  const ArchiveContents archive = parseArchive(std::vector<uint8_t>{'<', 'a'});
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(writeViewerPage(archive, "a.kpx", file, &settings));
  std::string page(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  ASSERT_EQ(std::fread(&page[0], 1, page.size(), file), page.size());
  std::fclose(file);
  const auto block = [&](const std::string& opening) {
    const size_t at = page.find(opening);
    EXPECT_NE(at, std::string::npos) << opening;
    if (at == std::string::npos) return std::vector<uint8_t>();
    const size_t start = at + opening.size();
    return fromBase64(page.substr(start, page.find("</script>", start) - start));
  };
  const std::string groups = "<script type=\"application/octet-stream\" id=\"groups-data\" data-name=\"groups.txt\">";
  const std::string timing = "<script type=\"application/octet-stream\" id=\"timing-data\" data-name=\"t&quot;q.csv\">";
  const std::vector<uint8_t> groupsBytes = block(groups), timingBytes = block(timing);
  EXPECT_EQ(std::string(groupsBytes.begin(), groupsBytes.end()), settings.groupsText);
  EXPECT_EQ(std::string(timingBytes.begin(), timingBytes.end()), settings.timingText);
  EXPECT_LT(page.find("id=\"archive-data\""), page.find(groups));
  EXPECT_LT(page.find(groups), page.find(timing));
}

}  // namespace
}  // namespace celbind
