// The README shows examples/example-sheet.png; this keeps it what the tools
// make of the bundled example today, judged by decoded pixels.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/run_frame.h"
#include "inspect/inspect_command.h"
#include "testing/png_probe.h"

namespace celbind {
namespace {

namespace fs = std::filesystem;

// Runs in a scratch copy of the examples, so the tools' output never touches the source tree.
class ExampleSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "example-sheet-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    for (const fs::directory_entry& entry : fs::directory_iterator(examples_)) {
      const std::string extension = entry.path().extension().string();
      // The committed picture is not copied, so a PNG found in the scratch directory can only be
      // one made by this run.
      if (extension == ".pcx" || extension == ".txt") fs::copy_file(entry.path(), scratch_ / entry.path().filename());
    }
    // Saved before the change of directory, so that TearDown can go back.
    previous_ = fs::current_path();
    fs::current_path(scratch_);
  }
  void TearDown() override {
    // The working directory belongs to the whole process: it is restored before the scratch
    // directory is removed.
    fs::current_path(previous_);
    fs::remove_all(scratch_);
  }

  // Used after the change of directory too, so the source path must be absolute.
  const fs::path examples_ = fs::path(CELBIND_SOURCE_DIR) / "examples";
  fs::path scratch_;
  fs::path previous_;
};

TEST_F(ExampleSheetTest, CommittedPictureIsWhatTheToolsMake) {
  // As scripts/run-example.sh runs them.
  std::ifstream answers("answers.txt");
  std::ostringstream printed, complaints;
  // The sheet is made from the archive this run writes, so a failure here has to stop the test.
  ASSERT_EQ(runCelBind({"-c", "-f", "-p"}, answers, printed), 0) << printed.str();
  ASSERT_EQ(runInspect({"sheet", "example.kpx", "example-sheet.png"}, printed, complaints), 0) << complaints.str();

  fixture::PngPicture made, committed;
  std::string error;
  ASSERT_TRUE(fixture::decodePngFile("example-sheet.png", made, &error)) << error;
  ASSERT_TRUE(fixture::decodePngFile((examples_ / "example-sheet.png").string(), committed, &error))
      << error << " (run scripts/run-example.sh to make it)";
  EXPECT_EQ(made.width, committed.width);
  EXPECT_EQ(made.height, committed.height);
  // Compared as a plain condition, so a mismatch prints the advice and not the pixel values.
  EXPECT_TRUE(made.rgba == committed.rgba) << "examples/example-sheet.png differs from the sheet made now; "
                                              "run scripts/run-example.sh and look at the new one";
}

}  // namespace
}  // namespace celbind
