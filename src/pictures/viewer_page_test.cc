#include "pictures/viewer_page.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/base64.h"

namespace celbind {
namespace {

TEST(Base64, StandardTextWithPaddingAndPiecesThatJoin) {
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
               {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& c : cases) {
    std::string text;
    appendBase64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), text);
    EXPECT_EQ(text, c.text) << c.bytes;
  }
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

// The page carries the archive in its data block and nothing else changes.
TEST(ViewerPage, TheArchiveTakesThePlaceOfItsMarker) {
  const std::vector<uint8_t> bytes = {'<', '/', 's', 'c', 'r', 'i', 'p', 't', '>', 0, 255};
  const ArchiveContents archive = parseArchive(bytes);
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(writeViewerPage(archive, "<b>.kpx", file));
  std::string page(static_cast<size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  ASSERT_EQ(std::fread(&page[0], 1, page.size(), file), page.size());
  std::fclose(file);

  const std::string block =
      "<script type=\"application/octet-stream\" id=\"archive-data\" data-name=\"&lt;b&gt;.kpx\">"
      "PC9zY3JpcHQ+AP8=</script>";
  const std::string empty(reinterpret_cast<const char*>(kViewerPage), kViewerPageSize);
  const size_t at = empty.find("<!-- archive data -->");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(page, empty.substr(0, at) + block + empty.substr(at + 21));
  EXPECT_EQ(empty.find("<script src"), std::string::npos) << "every script is inline";
  EXPECT_NE(empty.find("script-src 'sha256-"), std::string::npos);
}

}  // namespace
}  // namespace celbind
