#include "script/new_script.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sstream>

#include "archive/archive_reader.h"
#include "common/error_words.h"
#include "driver/run_fixture.h"
#include "settings/frame_name.h"
#include "common/natural_order.h"
#include "script/script_command.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind {
namespace {

using fixture::PcxImage;

// The torso needs a palette index of its own, since torsoFromAxis finds it by pixel value alone.
constexpr uint8_t kTorso = 9;
constexpr uint8_t kLeg = 3;

// A walking figure on a canvas: the torso stays where it is, the legs
// reach `back` columns behind and `ahead` columns in front of it and end
// at row `feet`; the canvas is `width` wide.
PcxImage walkFrame(int width, int back, int ahead, int feet) {
  PcxImage image = fixture::makeImage(width, 48);
  // Fills columns 17 to 22 and rows 8 to 27, so the legs begin right below it at row 28.
  fixture::fillRect(image, 17, 8, 6, 20, kTorso);
  // A height of feet - 27 from row 28 makes `feet` the last row drawn: 47 gives 20 rows, 28 to 47.
  // Reaching 7 back puts this leg at columns 10 to 12.
  fixture::fillRect(image, 17 - back, 28, 3, feet - 27, kLeg);
  // Reaching 8 ahead puts this leg at columns 28 to 30.
  fixture::fillRect(image, 20 + ahead, 28, 3, feet - 27, kLeg);
  return image;
}

class NewScriptTest : public fixture::ScratchRun {
 protected:
  // celbind-script with `args`; keeps its status and both outputs.
  void script(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    scriptStatus_ = runScriptCommand(args, out, err);
    script_ = out.str();
    complaint_ = err.str();
  }

  int scriptStatus_ = -1;
  std::string script_;
  std::string complaint_;
};

// The torso's top left corner in a stored sprite, relative to its axis.
std::pair<int, int> torsoFromAxis(const ArchiveContents& archive, const SpriteEntry& sprite) {
  PcxImage image;
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
  // pair cannot do.
  EXPECT_TRUE(fixture::decodePcx(archive.storedBytes(sprite), &image));
  // The scan goes row by row from the top, so the first torso pixel met is the top left corner.
  // Subtracting the axis makes the result independent of cropping, provided the stored axis was
  // shifted along with the pixels.
  for (int at = 0; at < image.width * image.height; ++at) {
    if (image.pixels[static_cast<size_t>(at)] == kTorso) {
      return {at % image.width - sprite.subheader.axisX, at / image.width - sprite.subheader.axisY};
    }
  }
  ADD_FAILURE() << "no torso in sprite " << sprite.number;
  return {0, 0};
}

// Frames whose drawn width and borders differ from step to step (each
// centred on itself, the figure would jitter) build into sprites whose axes
// are one point of the figure, cropped or not; the checks read the built
// archive back.
TEST_F(NewScriptTest, WalkCycleBuildsWithTheFigureStill) {
  std::filesystem::create_directory("frames");
  putFile("frames/stand.pcx", fixture::encodePcx(walkFrame(30, 0, 0, 47)));
  putFile("frames/walk_1.pcx", fixture::encodePcx(walkFrame(40, 7, 0, 47)));
  putFile("frames/walk_2.pcx", fixture::encodePcx(walkFrame(40, 0, 8, 46)));
  putFile("frames/walk_10.pcx", fixture::encodePcx(walkFrame(40, 3, 4, 45)));
  putFile("frames/walk_3.png", fixture::encodePngFixture(fixture::pngFromImage(
                                   walkFrame(40, 2, 1, 47), fixture::PngKind::kIndexed8)));
  script({"new", "frames"});
  ASSERT_EQ(scriptStatus_, 0) << complaint_;
  // The same script is run without options and with -c, and the same expectations hold for both.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-c"}}) {
    SCOPED_TRACE(options.size());
    run(options, script_);
    ASSERT_EQ(status_, 0) << printed_;
    ArchiveContents archive;
    std::string error;
    ASSERT_TRUE(readArchiveFile("frames.kpx", &archive, &error)) << error;
    const std::vector<SpriteEntry> sprites = allSprites(archive);
    ASSERT_EQ(sprites.size(), 5u);
    // The frames come in natural order, so walk_10 follows walk_3, and the PNG takes its place
    // among the PCX files. Groups follow first appearance: stand is 0, walk is 1.
    const int expectedNumbers[][2] = {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 10}};
    for (size_t i = 0; i < sprites.size(); ++i) {
      EXPECT_EQ(sprites[i].subheader.group, expectedNumbers[i][0]);
      EXPECT_EQ(sprites[i].subheader.image, expectedNumbers[i][1]);
    }
    // The legs' union spans columns 10 to 30 and ends at row 47.
    EXPECT_EQ(torsoFromAxis(archive, sprites[1]), std::make_pair(17 - 20, 8 - 47));
    // All the walk frames share the axis 20,47, the middle of columns 10 to 30 and the lowest row.
    // walk_2 and walk_10 end at rows 46 and 45 but still use 47, so a raised foot does not pull
    // the figure down.
    for (size_t i = 2; i < sprites.size(); ++i) {
      EXPECT_EQ(torsoFromAxis(archive, sprites[i]), torsoFromAxis(archive, sprites[1])) << i;
    }
    // stand is alone in its action, with drawn columns 17 to 22. Their middle, 19.5, comes out as
    // 20, which gives the same offset as the walk.
    EXPECT_EQ(torsoFromAxis(archive, sprites[0]), std::make_pair(17 - 20, 8 - 47));
  }
}

// Groups and axes given in files with CR LF line ends, a shared palette
// and a named archive, in the script's exact words.
TEST_F(NewScriptTest, SettingFilesSharedPaletteAndArchiveName) {
  std::filesystem::create_directory("frames");
  putFile("frames/walk2.pcx", fixture::encodePcx(walkFrame(40, 1, 1, 47)));
  putFile("frames/walk10.pcx", fixture::encodePcx(walkFrame(40, 0, 6, 47)));
  putFile("frames/stand.pcx", fixture::encodePcx(walkFrame(40, 0, 0, 40)));
  // A file that is no frame is left out and named in a note; the walk1.pcx in the subfolder below
  // must not appear in the script at all.
  putFile("frames/readme", {'n', 'o'});
  std::filesystem::create_directory("frames/old");
  putFile("frames/old/walk1.pcx", fixture::encodePcx(walkFrame(40, 0, 0, 47)));
  // A comment, a blank line and a tab as separator, each line ending in CR LF, are all to be
  // accepted.
  const std::string groups = "; groups\r\nwalk 20\r\n\r\nstand\t5\r\n";
  // Only walk10 gets an axis here. walk2 keeps the computed 22,47, the middle of columns 16 to 28,
  // to which walk10's forward leg still counts; walk2's own columns, 16 to 23, would give 20.
  const std::string axes = "name,x,y\r\nwalk10.pcx, 4,-2\r\n";
  putFile("groups.txt", std::vector<uint8_t>(groups.begin(), groups.end()));
  putFile("axes.csv", std::vector<uint8_t>(axes.begin(), axes.end()));
  script({"new", "--shared", "--groups", "groups.txt", "--axes", "axes.csv", "--archive",
          "hero.kpx", "frames/"});
  ASSERT_EQ(scriptStatus_, 0) << complaint_;
  EXPECT_EQ(script_,
            "; answers made by celbind-script new from the frames in frames/\n"
            "; groups: as groups.txt gives them:\n"
            ";   stand 5\n"
            ";   walk 20\n"
            "; axes: as axes.csv gives them; others for each action and canvas size, the centre "
            "and bottom row of all its frames' drawn pixels\n"
            "; left out, neither PCX nor PNG: readme\n"
            "#\n1\n2\nhero.kpx\n"
            "frames/stand.pcx\n5\n0\n20\n40\n"
            "frames/walk2.pcx\n20\n2\n22\n47\n"
            "frames/walk10.pcx\n20\n10\n4\n-2\n");
  // Nothing on standard error: a file left out is a note in the script, not a warning.
  EXPECT_EQ(complaint_, "");
}

struct RefusalCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // name, content ("" for a frame)
  std::vector<std::string> args;
  std::string complaint;
};

TEST_F(NewScriptTest, RefusalsPrintOneLineAndNoScript) {
  const RefusalCase cases[] = {
      {"no such folder", {}, {"new", "nowhere"}, "cannot read the folder nowhere: " + errorWords(ENOENT)},
      {"no frames", {{"f/readme", "text"}}, {"new", "f"}, "no PCX or PNG frames in f"},
      {"the same group and image", {{"f/walk1.pcx", ""}, {"f/walk01.pcx", ""}},
       {"new", "f"}, "f/walk01.pcx and f/walk1.pcx have the same group 0 and image 1"},
      {"an image number past 16 bits", {{"f/walk40000.pcx", ""}}, {"new", "f"},
       "f/walk40000.pcx: image number 40000 does not fit 16 bits"},
      {"a damaged frame", {{"f/walk1.pcx", ""}, {"f/bad.pcx", std::string("\x0a\x05\x01\x08", 4) + std::string(124, '\0')}},
       {"new", "f"}, "f/bad.pcx cannot be read as a frame (unsupported)"},
      {"a groups line", {{"f/walk1.pcx", ""}, {"g.txt", "walk 1\r\nrun twenty\r\n"}},
       {"new", "--groups", "g.txt", "f"},
       "g.txt:2: not an action and a group number from -32768 to 32767: run twenty"},
      {"a group too large", {{"f/walk1.pcx", ""}, {"g.txt", "walk 32768\n"}},
       {"new", "--groups", "g.txt", "f"},
       "g.txt:1: not an action and a group number from -32768 to 32767: walk 32768"},
      {"an action without a group", {{"f/walk1.pcx", ""}, {"f/run1.pcx", ""}, {"g.txt", "walk 1\n"}},
       {"new", "--groups", "g.txt", "f"}, "g.txt gives no group for the action \"run\" of f/run1.pcx"},
      {"an axes line", {{"f/walk1.pcx", ""}, {"a.csv", "walk1.pcx,4,5\r\nwalk1.pcx,4\r\n"}},
       {"new", "--axes", "a.csv", "f"},
       "a.csv:2: not name,x,y nor group,image,x,y[,width,height] with numbers from -32768 to 32767 (a width and "
       "height from 1 to 65535): walk1.pcx,4"},
      {"an axis for no frame", {{"f/walk1.pcx", ""}, {"a.csv", "\nwalk9.pcx,4,5\n"}},
       {"new", "--axes", "a.csv", "f"}, "a.csv:2: no frame walk9.pcx in f"},
      {"a settings file missing", {{"f/walk1.pcx", ""}}, {"new", "--axes", "none.csv", "f"},
       "cannot read none.csv: " + errorWords(ENOENT)},
      {"an axis counted in an image that is neither the frame nor its crop",
       {{"f/walk1.pcx", ""}, {"a.csv", "group,image,x,y,width,height\n0,1,4,5,6,41\n"}},
       {"new", "--axes", "a.csv", "f"},
       "a.csv:2: the axis is counted in an image of 6 x 41, but f/walk1.pcx is 40 x 48 and its drawn pixels "
       "6 x 40: the frame has changed since the archive was built, or the row is another sprite's"},
      {"a cropped image's axis beyond 16 bits in the frame",
       {{"f/walk1.pcx", ""}, {"a.csv", "0,1,32767,5,6,40\n"}},
       {"new", "--axes", "a.csv", "f"},
       "a.csv:1: the axis 32767,5 of the cropped image is 32784,13 in f/walk1.pcx, beyond 32767"},
  };
  for (const RefusalCase& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    std::filesystem::remove_all("f");
    std::filesystem::create_directory("f");
    for (const auto& [name, content] : refusal.files) {
      putFile(name, content.empty() ? fixture::encodePcx(walkFrame(40, 0, 0, 47))
                                    : std::vector<uint8_t>(content.begin(), content.end()));
    }
    script(refusal.args);
    EXPECT_EQ(scriptStatus_, 2);
    EXPECT_EQ(script_, "");
    EXPECT_EQ(complaint_, std::string("celbind-script: ") + refusal.complaint + "\n");
  }
}

// A group the page renamed keeps the frames' own action name as a further
// line: the frames find their group by it, and the name no frame has is
// taken; a name whose group no frame reaches is said, and only said.
TEST_F(NewScriptTest, AGroupsFurtherNameIsTakenAndANameNoFrameReachesIsSaid) {
  std::filesystem::create_directory("f");
  for (const char* name : {"f/walk1.pcx", "f/walk2.pcx", "f/jump1.pcx"}) {
    putFile(name, fixture::encodePcx(walkFrame(40, 0, 0, 47)));
  }
  const std::string groups = "stride 4\nwalk 4\njump 2\njupm 9\n";
  putFile("g.txt", std::vector<uint8_t>(groups.begin(), groups.end()));
  script({"new", "--groups", "g.txt", "f"});
  ASSERT_EQ(scriptStatus_, 0) << complaint_;
  EXPECT_NE(script_.find("f/walk1.pcx\n4\n1\n"), std::string::npos) << script_;
  EXPECT_NE(script_.find("f/jump1.pcx\n2\n1\n"), std::string::npos) << script_;
  EXPECT_EQ(complaint_, "celbind-script: warning: g.txt:4: no frame is of the action \"jupm\" or in its group 9\n");
}

// The rows celbind-inspect axes prints give the size of the image each
// axis is counted in: a cropped one's (its frame's drawn pixels, here 6 x
// 40 from 17,8) is moved into the frame; the frame's own size, or none,
// is taken as it is.
TEST_F(NewScriptTest, AxesCountedInACroppedImageBecomeTheFramesOwn) {
  std::filesystem::create_directory("f");
  for (const char* name : {"f/walk1.pcx", "f/walk2.pcx", "f/walk3.pcx"}) {
    putFile(name, fixture::encodePcx(walkFrame(40, 0, 0, 47)));
  }
  const std::string table = "group,image,x,y,width,height\n0,1,3,39,6,40\n0,2,3,39,40,48\n0,3,-3,-9,,\n";
  putFile("a.csv", std::vector<uint8_t>(table.begin(), table.end()));
  script({"new", "--axes", "a.csv", "f"});
  ASSERT_EQ(scriptStatus_, 0) << complaint_;
  EXPECT_NE(script_.find("f/walk1.pcx\n0\n1\n20\n47\n"), std::string::npos) << script_;
  EXPECT_NE(script_.find("f/walk2.pcx\n0\n2\n3\n39\n"), std::string::npos) << script_;
  EXPECT_NE(script_.find("f/walk3.pcx\n0\n3\n-3\n-9\n"), std::string::npos) << script_;
}

TEST(NaturalOrderTest, DigitRunsCompareByValue) {
  const std::vector<std::string> ordered = {"a",      "a01",    "a1",   "a2",    "a10",
                                            "a10b",   "a10c",   "b",     "walk",  "walk2",
                                            "walk10", "walk11", "walk_1"};
  // Compares every pair in both directions and each name with itself, so the order must be strict:
  // equal names are not less. Digit runs of equal value still need a fixed order, here a01 before
  // a1, and walk_1 comes last because '_' sorts after the digits.
  for (size_t i = 0; i < ordered.size(); ++i) {
    for (size_t j = 0; j < ordered.size(); ++j) {
      EXPECT_EQ(naturalLess(ordered[i], ordered[j]), i < j) << ordered[i] << " " << ordered[j];
    }
  }
}

TEST(FrameNameTest, TrailingNumberIsTheImageTheRestTheAction) {
  const struct {
    const char* file;
    const char* action;
    int64_t image;
  } cases[] = {
      {"walk_03.png", "walk", 3}, {"walk10.pcx", "walk", 10}, {"stand.pcx", "stand", 0},
      {"run-left 2.pcx", "run-left", 2}, {"a.b.7.pcx", "a.b", 7}, {"walk1", "walk", 1},
      {"12.pcx", "", 12}, {".hidden", ".hidden", 0}, {"jump999999.pcx", "jump", 99999},
  };
  // The cases cover the edges: a name that is all number has an empty action, a leading dot starts
  // no extension, and a missing number means image 0. The number is capped, 999999 giving 99999,
  // which is still too large for 16 bits and so is refused by the new command instead of wrapping.
  for (const auto& c : cases) {
    const FrameName name = parseFrameName(c.file);
    EXPECT_EQ(name.action, c.action) << c.file;
    EXPECT_EQ(name.image, c.image) << c.file;
  }
}

}  // namespace
}  // namespace celbind
