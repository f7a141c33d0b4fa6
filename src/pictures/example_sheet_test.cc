// The README shows examples/example-sheet.png; this keeps it what the tools
// make of the bundled example today, judged by decoded pixels.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "driver/run_fixture.h"
#include "inspect/inspect_command.h"
#include "testing/pcx_codec.h"
#include "testing/png_probe.h"

namespace celbind {
namespace {

namespace fs = std::filesystem;

class ExampleSheetTest : public fixture::ScratchRun {
 protected:
  const fs::path examples_ = fs::path(CELBIND_SOURCE_DIR) / "examples";
};

TEST_F(ExampleSheetTest, CommittedPictureIsWhatTheToolsMake) {
  // The bundled sprites (PCX and PNG), not a sheet or archive left there.
  for (const fs::directory_entry& entry : fs::directory_iterator(examples_)) {
    const fs::path name = entry.path().filename();
    if (name == "example-sheet.png" || name.extension() == ".kpx" || !entry.is_regular_file()) continue;
    fs::copy_file(entry.path(), name);
  }
  // As scripts/run-example.sh runs them.
  const std::vector<uint8_t> answers = fixture::readFile((examples_ / "answers.txt").string());
  run({"-c", "-f", "-p"}, std::string(answers.begin(), answers.end()));
  ASSERT_EQ(status_, 0) << printed_;
  std::ostringstream out, err;
  ASSERT_EQ(runInspect({"sheet", "example.kpx", "example-sheet.png"}, out, err), 0) << err.str();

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

}  // namespace
}  // namespace celbind
