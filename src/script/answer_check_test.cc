#include "script/answer_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/run_fixture.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind {
namespace {

using fixture::PcxImage;

// Scripts name their files by relative path, so the base class's SetUp has to run before any file
// is written here. The status_ member is inherited and shared: check() stores the checker's return
// value in it, and a real run leaves its own there.
class AnswerCheckTest : public fixture::ScratchRun {
 protected:
  void SetUp() override {
    ScratchRun::SetUp();
    PcxImage image = fixture::makeImage(4, 4);
    // Only the 2 by 2 square at (1, 1) uses index 5, which makes that index the one colour that
    // can tell other.pcx from a.pcx.
    fixture::fillRect(image, 1, 1, 2, 2, 5);
    putFile("a.pcx", fixture::encodePcx(image));
    putFile("same.pcx", fixture::encodePcx(image));
    putFile("p.png", fixture::encodePngFixture(fixture::pngFromImage(image, fixture::PngKind::kIndexed8)));
    // The change comes after a.pcx, same.pcx and p.png are encoded, so those keep the old palette.
    // Byte 15 is 5 * 3, and other.pcx therefore has the same pixels as a.pcx but shows index 5 as
    // #fffa23 instead of #05fa23.
    image.palette[15] = 0xff;  // index 5's red
    putFile("other.pcx", fixture::encodePcx(image));
    fixture::PngFixture rainbow;
    rainbow.width = 16;
    rainbow.height = 16;
    rainbow.colorType = 2;
    // Gives each of the 16 * 16 = 256 pixels its own red value, one colour more than the 255 that
    // the run accepts from a PNG. The counter is 16 bits wide because an 8-bit one would wrap at
    // 255 and never end the loop.
    for (uint16_t i = 0; i < 256; ++i) rainbow.samples.insert(rainbow.samples.end(), {i, 0, 7});
    putFile("rainbow.png", fixture::encodePngFixture(rainbow));
    putFile("notes.txt", {'h', 'i', '\n'});
    // This name really begins with a blank. It opens, so the check must stay silent about it,
    // while " a.pcx", which does not exist, gets the hint about its blank.
    putFile(" blank.pcx", fixture::readFile("a.pcx"));
    // Serves as a name that exists but is no file, both as a graphic file and as an archive.
    std::filesystem::create_directory("sub");
  }

  // Checks `script` as answers.txt; the report's problem lines and its last line.
  void check(const std::string& script, const std::vector<std::string>& options = {}) {
    std::istringstream in(script);
    std::ostringstream out;
    // The name answers.txt is only the label that begins each problem line; the answers themselves
    // come from the stream.
    status_ = checkAnswers("answers.txt", in, options, out);
    report_ = out.str();
    // The table calls check() once for each row, so the problems of the row before must go first.
    problems_.clear();
    std::istringstream lines(report_);
    std::string line;
    while (std::getline(lines, line)) {
      // A match at position 0 keeps problem lines and leaves out the summary and the count, which
      // carry no such prefix.
      if (line.rfind("answers.txt:", 0) == 0) problems_.push_back(line);
      // Overwritten by each line, so it ends as the sprite and problem count, which the report
      // prints last.
      last_ = line;
    }
  }

  std::string report_;
  std::vector<std::string> problems_;
  std::string last_;
};

std::string block(const std::string& name, const std::string& group, const std::string& image,
                  const std::string& x = "1", const std::string& y = "2") {
  return name + "\n" + group + "\n" + image + "\n" + x + "\n" + y + "\n";
}

struct SlipCase {
  const char* what;
  std::string script;
  std::vector<std::string> problems;
  const char* last;
};

TEST_F(AnswerCheckTest, EachSlipIsNamedAtItsLine) {
  const SlipCase cases[] = {
      {"blank line between blocks",
       "out.kpx\n" + block("a.pcx", "0", "0") + "\n" + block("a.pcx", "0", "1"),
       {"answers.txt:7: a blank line ends the sprite list: the 5 answers after it are ignored"},
       "1 sprite, 1 problem"},
      {"last block cut short",
       "out.kpx\n" + block("a.pcx", "0", "0") + "a.pcx\n0\n1\n3\n",
       {"answers.txt:7: the answers end before this sprite's Y axis: it is not stored"},
       "1 sprite, 1 problem"},
      {"numbers the run takes otherwise",
       "out.kpx\n" + block("a.pcx", "2O", "70000", "1.5", "0x10"),
       {"answers.txt:3: \"2O\" is not a plain decimal integer: the group is stored as 2",
        "answers.txt:4: \"70000\" does not fit the image number's 16 bits: it is stored as 4464",
        "answers.txt:5: \"1.5\" is not a plain decimal integer: the X axis is stored as 1",
        "answers.txt:6: \"0x10\" is not a plain decimal integer: the Y axis is stored as 0"},
       "1 sprite, 4 problems"},
      {"the numbers a script may give; an axis far outside its frame is named",
       "out.kpx\n" + block("a.pcx", "12 frames", "-32768", " +7", "32767") + "; the end\n\n;\n",
       {"answers.txt:2: the axis 7,32767 lies far outside a.pcx, which is 4 x 4 (more than its width or "
        "height beyond its edges): is it counted in another image?"},
       "1 sprite, 1 problem"},
      {"an axis up to the frame's own width and height beyond its edges",
       "out.kpx\n" + block("a.pcx", "0", "0", "-4", "7") + block("same.pcx", "0", "1", "7", "-4"),
       {},
       "2 sprites, 0 problems"},
      {"an axis just beyond that, on each side",
       "out.kpx\n" + block("a.pcx", "0", "0", "-5", "0") + block("p.png", "0", "1", "0", "8"),
       {"answers.txt:2: the axis -5,0 lies far outside a.pcx, which is 4 x 4 (more than its width or height "
        "beyond its edges): is it counted in another image?",
        "answers.txt:7: the axis 0,8 lies far outside p.png, which is 4 x 4 (more than its width or "
        "height beyond its edges): is it counted in another image?"},
       "2 sprites, 2 problems"},
      {"a forgotten line",
       "out.kpx\na.pcx\n0\n0\n1\na.pcx\n1\n1\n3\n4\n",
       {"answers.txt:6: Not a number: a.pcx (the Y axis is asked again with the next answer; is "
        "an answer missing above?)",
        "answers.txt:8: No such file: 1",
        "answers.txt:8: the answers end before this sprite's X axis: it is not stored"},
       "1 sprite, 3 problems"},
      {"a blank line inside a block", "out.kpx\na.pcx\n0\n\n0\n1\n2\n",
       {"answers.txt:4: a blank line is not a number (the image number is asked again with the "
        "next answer; is an answer missing above?)"},
       "1 sprite, 1 problem"},
      {"a folder as a graphic file",
       "out.kpx\n" + block("sub", "0", "0"),
       {"answers.txt:2: No such file: sub (a folder, not a graphic file)"},
       "1 sprite, 1 problem"},
      {"a missing graphic file", "out.kpx\n" + block("a.pcx", "0", "0") + block("gone.pcx", "0", "1"),
       {"answers.txt:7: No such file: gone.pcx"},
       "2 sprites, 1 problem"},
      {"every missing file in one pass, the rest still checked",
       "out.kpx\n" + block("gone.pcx", "0", "0") + block("a.pcx", "0", "1") +
           block("lost.png", "0", "0") + block("notes.txt", "1", "0"),
       {"answers.txt:2: No such file: gone.pcx", "answers.txt:12: No such file: lost.png",
        "answers.txt:12: group 0 image 0 again: the sprite at line 2 has them too",
        "answers.txt:17: neither PCX nor PNG: notes.txt"},
       "4 sprites, 4 problems"},
      {"a menu without its answers",
       "#\nout.kpx\n1\n2\n" + block("a.pcx", "0", "0"),
       {"answers.txt:2: \"out.kpx\" is no answer of the options menu opened at line 1: passed over",
        "answers.txt:5: the archive's name a.pcx is a PCX file, which the run would empty (is the "
        "archive's line missing?)",
        "answers.txt:6: No such file: 0",
        "answers.txt:6: the answers end before this sprite's Y axis: it is not stored"},
       "0 sprites, 4 problems"},
      {"the archive's line deleted, a PNG frame first", "p.png\n" + block("a.pcx", "0", "0"),
       {"answers.txt:1: the archive's name p.png is a PNG file, which the run would empty (is the "
        "archive's line missing?)"},
       "1 sprite, 1 problem"},
      {"names with blanks at their ends, a file that has them",
       "out.kpx \n" + block(" a.pcx", "0", "0") + block("a.pcx\t", "0", "1") +
           block(" a.pcx ", "0", "2") + block(" blank.pcx", "0", "3"),
       {"answers.txt:1: the archive's name \"out.kpx \": the name ends with a blank",
        "answers.txt:2: No such file:  a.pcx (the name begins with a blank)",
        "answers.txt:7: No such file: a.pcx\t (the name ends with a blank)",
        "answers.txt:12: No such file:  a.pcx  (the name begins and ends with a blank)"},
       "4 sprites, 4 problems"},
      {"lines ended by CR alone", "out.kpx\ra.pcx\r0\r0\r1\r2\r" + block("gone.pcx", "0", "1"),
       {"answers.txt:7: No such file: gone.pcx"},
       "2 sprites, 1 problem"},
      {"two scripts joined", "out.kpx\n" + block("a.pcx", "0", "0") + "\xEF\xBB\xBF; more\n",
       {"answers.txt:7: A byte-order mark (U+FEFF) in line 7 of the answers, not at their start: "
        "were two answer scripts joined? Remove the mark"},
       "1 sprite, 1 problem"},
      {"a zero byte in a group", "out.kpx\na.pcx\n" + std::string("0\0\n", 3) + "0\n1\n2\n",
       {"answers.txt:3: Answers in UTF-16 without a byte-order mark (a zero byte in a line): save "
        "the answer script as UTF-8, or as UTF-16 with its byte-order mark"},
       "0 sprites, 1 problem"},
      {"a sprite menu cut short", "out.kpx\n#\n1\n",
       {"answers.txt:2: the answers end inside the options menu opened here"},
       "0 sprites, 1 problem"},
      {"neither PCX nor PNG", "out.kpx\n" + block("notes.txt", "0", "0"),
       {"answers.txt:2: neither PCX nor PNG: notes.txt"},
       "1 sprite, 1 problem"},
      {"the same group and image twice",
       "out.kpx\n" + block("a.pcx", "3", "1") + block("p.png", "3", "2") + block("same.pcx", "3", "1"),
       {"answers.txt:12: group 3 image 1 again: the sprite at line 2 has them too"},
       "3 sprites, 1 problem"},
      {"a PNG the run refuses", "out.kpx\n" + block("a.pcx", "0", "0") + block("rainbow.png", "0", "1"),
       {"answers.txt:7: Can't convert PNG: rainbow.png (more than 255 colours)"},
       "1 sprite, 1 problem"},
      {"colours outside the shared palette",
       "#\n1\n2\nout.kpx\n" + block("a.pcx", "0", "0") + block("same.pcx", "0", "1") +
           block("other.pcx", "0", "2"),
       {"answers.txt:15: other.pcx: 1 colour it uses is not in the palette in force, a.pcx's "
        "(index 5 is #fffa23 here, #05fa23 there)"},
       "3 sprites, 1 problem"},
      {"a blank archive name", "\nout.kpx\n" + block("a.pcx", "0", "0"),
       {"answers.txt:1: a blank archive name ends the run (Aborted.): nothing is built, 6 answers "
        "after it are ignored"},
       "0 sprites, 1 problem"},
      {"no answers at all", "",
       {"answers.txt:1: the answers end before the archive's name (Aborted.): nothing is built"},
       "0 sprites, 1 problem"},
      {"an archive name that is a folder", "sub\n" + block("a.pcx", "0", "0"),
       {"answers.txt:1: Can't create file: sub (a folder)"},
       "0 sprites, 1 problem"},
      {"an archive name in no folder", "nowhere/out.kpx\n" + block("a.pcx", "0", "0"),
       {"answers.txt:1: Can't create file: nowhere/out.kpx (no such folder)"},
       "0 sprites, 1 problem"},
      // Last: the check must leave a.pcx whole, as the table's runs show.
      {"a graphic file that is the archive", "a.pcx\n" + block("same.pcx", "0", "0") +
           block("a.pcx", "0", "1"),
       {"answers.txt:1: the archive's name a.pcx is a PCX file, which the run would empty (is the "
        "archive's line missing?)",
        "answers.txt:7: Graphic file is the archive: a.pcx"},
       "1 sprite, 2 problems"},
  };
  for (const SlipCase& slip : cases) {
    SCOPED_TRACE(slip.what);
    check(slip.script);
    EXPECT_EQ(problems_, slip.problems) << report_;
    EXPECT_EQ(last_, slip.last);
    EXPECT_EQ(status_, slip.problems.empty() ? 0 : 1);
  }
  EXPECT_EQ(fixture::readFile("a.pcx"), fixture::readFile("same.pcx"));
}

// The run links a name to an earlier one that differs only by case: on a
// file system that tells them apart, two different files, the later never
// stored. The same bytes under both names, or the menu's "don't link this
// file", are no problem.
TEST_F(AnswerCheckTest, ALinkByNameBetweenDifferentFilesIsNamed) {
  putFile("Twin.pcx", fixture::readFile("a.pcx"));
  // Asked before twin.pcx is written: if it already exists, the file system treats it as Twin.pcx,
  // and the next write would overwrite that file.
  if (std::filesystem::exists("twin.pcx")) GTEST_SKIP() << "names that differ by case are one file here";
  putFile("twin.pcx", fixture::readFile("other.pcx"));
  putFile("TWIN.PCX", fixture::readFile("a.pcx"));
  check("out.kpx\n" + block("Twin.pcx", "0", "0") + block("twin.pcx", "0", "1") +
        block("TWIN.PCX", "0", "2") + "#\n2\n2\n" + block("twin.pcx", "0", "3"));
  EXPECT_EQ(problems_, std::vector<std::string>{
                           "answers.txt:7: twin.pcx is linked by name to Twin.pcx (line 2), a file "
                           "whose bytes differ: it is never stored (answer \"#\", \"2\", \"2\" "
                           "before its name: don't link this file)"});
  EXPECT_EQ(last_, "4 sprites, 1 problem");
}

// The run would end at a missing file before its summary: the check shows none.
TEST_F(AnswerCheckTest, NoSummaryWhereAFileIsMissing) {
  check("out.kpx\n" + block("gone.pcx", "0", "0") + block("a.pcx", "0", "1"));
  // Compares the whole report, so a summary between the two lines would fail. The sprite without a
  // file still counts, which makes two.
  EXPECT_EQ(report_, "answers.txt:2: No such file: gone.pcx\n2 sprites, 1 problem\n");
}

// The summary a good script gets is the one the build prints, and the check
// leaves the archive's name alone: neither created nor emptied.
TEST_F(AnswerCheckTest, GoodScriptGetsTheBuildsSummaryAndTouchesNoArchive) {
  const std::string script =
      "; a small character\n#\n1\n2\nout.kpx\n" + block("a.pcx", "0", "0") + "#\n2\n2\n" +
      block("same.pcx", "0", "1") + block("p.png", "1", "0") + block("a.pcx", "1", "1");
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-c", "-f", "-p"}}) {
    SCOPED_TRACE(options.size());
    // Written again in each round, because the real run below is given the same script and so the
    // same archive name.
    putFile("out.kpx", {'k', 'e', 'e', 'p'});
    check(script, options);
    EXPECT_TRUE(problems_.empty()) << report_;
    EXPECT_EQ(status_, 0);
    EXPECT_EQ(fixture::readFile("out.kpx"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    // Comes after the checks on the report and on out.kpx, since it replaces status_ and works on
    // the archive for real.
    run(options, script);
    ASSERT_EQ(status_, 0);
    // Takes everything from the summary to the end of the output, so the report must match it to
    // the last character, with only the count added. If the run printed no summary, find gives
    // npos and substr throws, which fails the test.
    const std::string summary = printed_.substr(printed_.find("\nSummary:"));
    EXPECT_EQ(report_, summary + "4 sprites, 0 problems\n");
  }
  // The rounds above leave the file in place; with it gone, the check must not create it either.
  std::filesystem::remove("out.kpx");
  check("out.kpx\n" + block("a.pcx", "0", "0"));
  EXPECT_FALSE(std::filesystem::exists("out.kpx"));
}

// Two palette sources in one script: each sprite that uses the previous
// palette is checked against the last file that set one, and of several
// colours that differ, the lowest index is named.
TEST_F(AnswerCheckTest, ColoursAreCheckedAgainstTheLastPaletteSet) {
  PcxImage image = fixture::makeImage(4, 4);
  fixture::fillRect(image, 0, 0, 1, 1, 5);
  fixture::fillRect(image, 2, 2, 1, 1, 3);
  putFile("first.pcx", fixture::encodePcx(image));
  putFile("like-first.pcx", fixture::encodePcx(image));
  // A third name for the same bytes, because colours are compared only for a sprite that stores
  // data, and a repeated name may be linked to the earlier sprite instead.
  putFile("like-first-too.pcx", fixture::encodePcx(image));
  PcxImage second = image;
  // Each index has three bytes, so 9 is index 3's red and 17 is index 5's blue. Two used colours
  // now differ from first.pcx, and index 3 is the lower one.
  second.palette[3 * 3] = 0x30;  // index 3's red
  second.palette[3 * 5 + 2] = 0x50;  // index 5's blue
  putFile("second.pcx", fixture::encodePcx(second));
  const std::string usePrevious = "#\n1\n2\n";
  check("out.kpx\n" + block("first.pcx", "0", "0") + usePrevious + block("like-first.pcx", "0", "1") +
        block("second.pcx", "1", "0") + usePrevious + block("like-first-too.pcx", "1", "1"));
  EXPECT_EQ(problems_, (std::vector<std::string>{
                           "answers.txt:23: like-first-too.pcx: 2 colours it uses are not in the palette in force, "
                           "second.pcx's (index 3 is #03fc15 here, #30fc15 there)"}))
      << report_;
}

}  // namespace
}  // namespace celbind
