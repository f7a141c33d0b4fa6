// The README shows examples/example-sheet.png and examples/example-walk.gif;
// this keeps them what the tools make of the bundled example today, judged
// by decoded pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "driver/run_fixture.h"
#include "inspect/inspect_command.h"
#include "testing/gif_probe.h"
#include "testing/pcx_codec.h"
#include "testing/png_probe.h"

namespace celbind {
namespace {

namespace fs = std::filesystem;

// Rebuilds the example archive in the current directory, so that each test can run a tool there
// and compare its output with the committed file.
class ExampleSheetTest : public fixture::ScratchRun {
 protected:
  const fs::path examples_ = fs::path(CELBIND_SOURCE_DIR) / "examples";

  // The example archive built as scripts/run-example.sh builds it, from the
  // bundled sprites (PCX and PNG), not from a picture or archive left there.
  void buildExample() {
    // The copies go under their bare names into the current directory, which is also where the
    // tests look for example.kpx. The examples folder itself is only read.
    for (const fs::directory_entry& entry : fs::directory_iterator(examples_)) {
      const fs::path name = entry.path().filename();
      // A committed sheet copied along would stop the sheet command, which runs here without
      // --force and refuses a name already there.
      if (name == "example-sheet.png" || name.extension() == ".gif" || name.extension() == ".kpx" ||
          !entry.is_regular_file()) {
        continue;
      }
      fs::copy_file(entry.path(), name);
    }
    const std::vector<uint8_t> answers = fixture::readFile((examples_ / "answers.txt").string());
    run({"-c", "-f", "-p"}, std::string(answers.begin(), answers.end()));
    // A failed ASSERT leaves just this helper, not the test that called it, so the tests wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(status_, 0) << printed_;
  }
};

TEST_F(ExampleSheetTest, CommittedPictureIsWhatTheToolsMake) {
  ASSERT_NO_FATAL_FAILURE(buildExample());
  std::ostringstream out, err;
  ASSERT_EQ(runInspect({"sheet", "--groups", "groups.txt", "example.kpx", "example-sheet.png"}, out, err), 0)
      << err.str();

  fixture::PngPicture made, committed;
  std::string error;
  ASSERT_TRUE(fixture::decodePngFile("example-sheet.png", made, &error)) << error;
  ASSERT_TRUE(fixture::decodePngFile((examples_ / "example-sheet.png").string(), committed, &error))
      << error << " (run scripts/run-example.sh to make it)";
  EXPECT_EQ(made.width, committed.width);
  EXPECT_EQ(made.height, committed.height);
  EXPECT_TRUE(made.rgba == committed.rgba) << "examples/example-sheet.png differs from the sheet made now; "
                                              "run scripts/run-example.sh and look at the new one";
}

TEST_F(ExampleSheetTest, CommittedAnimationIsWhatTheToolsMake) {
  ASSERT_NO_FATAL_FAILURE(buildExample());
  std::ostringstream out, err;
  // The walking group, as scripts/run-example.sh animates it, by its name.
  ASSERT_EQ(runInspect({"anim", "--scale", "2", "--delay", "150", "--groups", "groups.txt", "example.kpx", "walk",
                        "example-walk.gif"},
                       out, err),
            0)
      << err.str();

  fixture::GifAnimation made, committed;
  std::string error;
  ASSERT_TRUE(fixture::decodeGifFile("example-walk.gif", made, &error)) << error;
  ASSERT_TRUE(fixture::decodeGifFile((examples_ / "example-walk.gif").string(), committed, &error))
      << error << " (run scripts/run-example.sh to make it)";
  EXPECT_EQ(made.width, committed.width);
  EXPECT_EQ(made.height, committed.height);
  ASSERT_EQ(made.frames.size(), committed.frames.size());
  for (size_t i = 0; i < made.frames.size(); ++i) {
    const fixture::GifFrame& a = made.frames[i];
    const fixture::GifFrame& b = committed.frames[i];
    EXPECT_TRUE(a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
                a.indices == b.indices && a.colours == b.colours && a.delay == b.delay)
        << "frame " << i << " of examples/example-walk.gif differs from the animation made now; "
           "run scripts/run-example.sh and look at the new one";
  }
}

}  // namespace
}  // namespace celbind
