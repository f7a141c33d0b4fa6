/*
 * Checks the palette file functions in three ways: written palettes are read back, small texts in
 * the tests are parsed or refused, and files from a data folder are compared with a table of
 * expected outcomes. Refusals are compared as complete messages, so a change of wording in the
 * parser or in the functions that build the lines fails here too. The helpers `parse` and `text`
 * convert between strings and the byte buffers the functions take.
 */
#include "palette/palette_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace celbind {
namespace {

PaletteColours distinctColours() {
  PaletteColours colours{};
  // Neighbouring channels differ by 7, modulo 256, so swapped or shifted channels would show:
  // entry 1 is 22, 29, 36. From i = 36 on values pass 255 and the cast wraps them, 264 becoming 8.
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<uint8_t>(i * 7 + i / 3);
  return colours;
}

// The size is passed separately, so a text may hold any byte, zero included.
bool parse(PaletteFileKind kind, const std::string& text, PaletteColours& colours, std::string& problem) {
  return parsePaletteFile(kind, reinterpret_cast<const uint8_t*>(text.data()), text.size(), colours, problem);
}

std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(PaletteFileTest, KindComesFromTheExtensionInAnyCase) {
  // The refused names cover a foreign extension, a name with no dot, a dot that belongs to a
  // folder, and a known extension that is not the last one.
  const struct {
    const char* name;
    bool known;
    PaletteFileKind kind;
  } cases[] = {
      {"swap.act", true, PaletteFileKind::Act},    {"SWAP.ACT", true, PaletteFileKind::Act},
      {"a/b.Pal", true, PaletteFileKind::JascPal}, {"x.gPl", true, PaletteFileKind::Gimp},
      {"x.png", false, {}},                        {"act", false, {}},
      {"dir.act/name", false, {}},                 {"x.act.txt", false, {}},
  };
  for (const auto& c : cases) {
    PaletteFileKind kind{};
    EXPECT_EQ(paletteFileKindOf(c.name, kind), c.known) << c.name;
    // For a refused name `kind` is not set, so there is nothing to compare.
    if (c.known) {
      EXPECT_EQ(kind, c.kind) << c.name;
    }
  }
}

// The colours must survive unchanged in every kind, which also shows that the writer's headers,
// padding and colour names satisfy the parser.
TEST(PaletteFileTest, EveryKindReadsBackWhatItWrote) {
  const PaletteColours colours = distinctColours();
  for (PaletteFileKind kind : {PaletteFileKind::Act, PaletteFileKind::JascPal, PaletteFileKind::Gimp}) {
    const std::vector<uint8_t> bytes = writePaletteFile(kind, colours, "walk");
    PaletteColours read{};
    std::string problem;
    // Stops the test on a refusal, as comparing `read` would then say nothing useful.
    ASSERT_TRUE(parsePaletteFile(kind, bytes.data(), bytes.size(), read, problem)) << problem;
    EXPECT_EQ(read, colours) << static_cast<int>(kind);
  }
}

TEST(PaletteFileTest, WrittenForms) {
  PaletteColours colours{};
  colours[0] = 255;
  // Byte 767, the blue of entry 255. With the red of entry 0 it marks both ends of the palette, so
  // a missing or reversed entry shows in the text.
  colours[3 * 255 + 2] = 7;
  EXPECT_EQ(writePaletteFile(PaletteFileKind::Act, colours, "t").size(), 768u);

  const std::string pal = text(writePaletteFile(PaletteFileKind::JascPal, colours, "t"));
  // The 30 characters are the three header lines, 10, 6 and 5 long with their CRLF, and the first
  // colour line of 9.
  EXPECT_EQ(pal.substr(0, 30), "JASC-PAL\r\n0100\r\n256\r\n255 0 0\r\n");
  // The last two colour lines are 7 characters each, so nothing may follow entry 255.
  EXPECT_EQ(pal.substr(pal.size() - 14), "0 0 0\r\n0 0 7\r\n");

  // The line break in the title must come out as a blank, or "walk" would stand on a line of its
  // own.
  const std::string gpl = text(writePaletteFile(PaletteFileKind::Gimp, colours, "hero\nwalk"));
  const std::string head =
      "GIMP Palette\nName: hero walk\nColumns: 16\n#\n255   0   0\tIndex 0\n  0   0   0\tIndex 1\n";
  EXPECT_EQ(gpl.substr(0, head.size()), head);
  EXPECT_EQ(gpl.substr(gpl.size() - 22), "  0   0   7\tIndex 255\n");
}

// The four texts differ in line ends, blanks, comments and names but hold the same two colours, so
// one expected palette serves them all.
TEST(PaletteFileTest, ReadingAcceptsWhatTheFormatsAllow) {
  const struct {
    PaletteFileKind kind;
    std::string text;
  } cases[] = {
      // LF ends, a BOM, two colours, trailing blank lines, no final line end
      {PaletteFileKind::JascPal, "\xEF\xBB\xBFJASC-PAL\n0100\n2\n1 2 3\n250  251 252\n\n  \n"},
      {PaletteFileKind::JascPal, "JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n250 251 252"},
      {PaletteFileKind::Gimp,
       "GIMP Palette\nName: hero\nColumns: 4\n# a comment\n\n  1   2   3\tskin\n#\n250 251 252\n\n"},
      {PaletteFileKind::Gimp, "GIMP Palette\r\n1 2 3 Untitled colour\r\n 250\t251  252\r\n"},
  };
  for (const auto& c : cases) {
    PaletteColours colours;
    // A value other than black, so that an entry the parser failed to clear would show as 99.
    colours.fill(99);
    std::string problem;
    ASSERT_TRUE(parse(c.kind, c.text, colours, problem)) << c.text << ": " << problem;
    PaletteColours expected{};
    expected[0] = 1, expected[1] = 2, expected[2] = 3, expected[3] = 250, expected[4] = 251, expected[5] = 252;
    EXPECT_EQ(colours, expected) << c.text;  // entries past the file's are black
  }
  // A trailer of colour count and transparent index is ignored.
  std::vector<uint8_t> act = writePaletteFile(PaletteFileKind::Act, distinctColours(), "");
  // Four more bytes make 772, the other accepted length; the colours must be the same as without
  // them.
  act.insert(act.end(), {0, 16, 0, 0});
  PaletteColours colours;
  std::string problem;
  ASSERT_TRUE(parsePaletteFile(PaletteFileKind::Act, act.data(), act.size(), colours, problem));
  EXPECT_EQ(colours, distinctColours());
}

// Each text is refused for the first rule it breaks, and the message must match exactly, line
// number included. Pairs such as a count of 0 and of 257 stand just outside each end of the
// accepted range.
TEST(PaletteFileTest, FilesBreakingTheRulesAreRefusedWithWhatIsWrong) {
  const struct {
    PaletteFileKind kind;
    std::string text;
    const char* problem;
  } cases[] = {
      {PaletteFileKind::Act, std::string(500, 'x'), "772 or 768 bytes expected, 500 found"},
      {PaletteFileKind::Act, std::string(769, 'x'), "772 or 768 bytes expected, 769 found"},
      {PaletteFileKind::JascPal, "", "line 1: JASC-PAL expected"},
      {PaletteFileKind::JascPal, "GIMP Palette\n", "line 1: JASC-PAL expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0101\n1\n0 0 0\n", "line 2: 0100 expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n0\n", "line 3: a colour count of 1 to 256 expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n257\n", "line 3: a colour count of 1 to 256 expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n2\n0 0 0\n", "2 colours declared, 1 found"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n1\n0 0 256\n", "line 4: a colour R G B of 0 to 255 expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n1\n0 0\n", "line 4: a colour R G B of 0 to 255 expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n1\n0 0 0 0\n", "line 4: a colour R G B of 0 to 255 expected"},
      {PaletteFileKind::JascPal, "JASC-PAL\n0100\n1\n0 0 0\n1 1 1\n", "line 5: more than the 1 colours declared"},
      {PaletteFileKind::Gimp, "JASC-PAL\n", "line 1: GIMP Palette expected"},
      {PaletteFileKind::Gimp, "GIMP Palette\nName: empty\n# nothing\n", "no colours"},
      {PaletteFileKind::Gimp, "GIMP Palette\n1 2 3x\n", "line 2: a colour R G B of 0 to 255 expected"},
      {PaletteFileKind::Gimp, "GIMP Palette\n1 2\n", "line 2: a colour R G B of 0 to 255 expected"},
      {PaletteFileKind::Gimp, "GIMP Palette\n-1 2 3\n", "line 2: a colour R G B of 0 to 255 expected"},
      {PaletteFileKind::Gimp, "GIMP Palette\nColumns: many\n", "line 2: Columns: 0 to 256 expected"},
      {PaletteFileKind::Gimp, "GIMP Palette\n1 2 3\nName: late\n", "line 3: a colour R G B of 0 to 255 expected"},
  };
  for (const auto& c : cases) {
    PaletteColours colours;
    std::string problem;
    EXPECT_FALSE(parse(c.kind, c.text, colours, problem)) << c.text;
    EXPECT_EQ(problem, c.problem) << c.text;
  }
  std::string many = "GIMP Palette\n";
  for (int i = 0; i < 257; ++i) many += "1 2 3\n";
  PaletteColours colours;
  std::string problem;
  EXPECT_FALSE(parse(PaletteFileKind::Gimp, many, colours, problem));
  EXPECT_EQ(problem, "line 258: more than 256 colours");
  EXPECT_EQ(notAPaletteFileLine("pal.act", "772 or 768 bytes expected, 500 found"),
            "pal.act: not a palette file (772 or 768 bytes expected, 500 found)");
}

// The table of palette files the page's reader is held to as well
// (tests/browser/reading.test.mjs reads the same folder).
TEST(PaletteFileTest, EveryCaseOfTheSharedTable) {
  const std::string folder = std::string(CELBIND_SOURCE_DIR) + "/tests/data/palette_files/";
  // Each row of the table is a file name, a tab and the expected outcome; empty lines and those
  // starting with # are passed over.
  std::ifstream table(folder + "expected.txt");
  ASSERT_TRUE(table) << folder;
  int cases = 0;
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string name = line.substr(0, tab);
    const std::string expected = line.substr(tab + 1);
    // Opened in binary so that CR and LF reach the parser as they are in the file on every
    // platform.
    std::ifstream file(folder + name, std::ios::binary);
    ASSERT_TRUE(file) << name;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Counted before the branches, as one of them leaves the loop's body early.
    ++cases;

    PaletteFileKind kind{};
    PaletteColours colours{};
    std::string problem;
    std::string outcome;
    // A file may be refused for its name or for its content. Each gives its own line, put after
    // "refused " to match the table.
    if (!paletteFileKindOf(name, kind)) {
      outcome = "refused " + unknownPaletteKindLine(name);
    } else if (!parse(kind, bytes, colours, problem)) {
      outcome = "refused " + notAPaletteFileLine(name, problem);
    } else if (expected == "colours of the file") {
      // This expectation compares with the file's own first 768 bytes, which suits raw palettes; a
      // trailer after them is cut off. `outcome` is not used here, so the loop goes on at once.
      EXPECT_EQ(std::string(colours.begin(), colours.end()), bytes.substr(0, 768)) << name;
      continue;
    } else {
      // The first word of the expectation is skipped and the numbers after it are channel values
      // in order. Those not listed stay 0, so a short list also demands that the remaining entries
      // are black.
      std::istringstream numbers(expected.substr(expected.find(' ') + 1));
      PaletteColours start{};
      size_t count = 0;
      for (int value; numbers >> value;) start[count++] = static_cast<uint8_t>(value);
      // On a match the expected text itself becomes the outcome, so the comparison below passes;
      // otherwise it fails and names the file.
      outcome = colours == start ? expected : "other colours";
    }
    EXPECT_EQ(outcome, expected) << name;
  }
  // An empty or truncated table would otherwise pass without checking much: at least 41 rows must
  // be read.
  EXPECT_GT(cases, 40);
}

}  // namespace
}  // namespace celbind
