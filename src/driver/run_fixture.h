#ifndef CELBIND_DRIVER_RUN_FIXTURE_H_
#define CELBIND_DRIVER_RUN_FIXTURE_H_

// Test support: whole runs of celbind in a scratch folder that is the
// current folder while the test runs, removed afterwards. Only the tests
// include it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "driver/run_frame.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind::fixture {

// The answers that open a new archive out.kpx: with individual palettes,
// and through the archive options menu with a shared palette.
inline constexpr char kIndividualArchive[] = "out.kpx\n";
inline constexpr char kSharedArchive[] = "#\n1\n2\nout.kpx\n";

// One sprite's answer block.
inline std::string sprite(const std::string& name, int x, int y, int group = 0, int image = 0) {
  return name + "\n" + std::to_string(group) + "\n" + std::to_string(image) + "\n" +
         std::to_string(x) + "\n" + std::to_string(y) + "\n";
}

// The summary's line of bytes.
inline std::string bytesTotalLine(int64_t total, int64_t saved) {
  return "Bytes total:  " + std::to_string(total) + "   (" + std::to_string(saved) +
         " saved by optimization)\n";
}

// Stored data that decode (with the project's own decoder) to `expected`,
// pixels and palette.
inline void expectStoredImage(const std::vector<uint8_t>& stored, const PcxImage& expected) {
  PcxImage image;
  ASSERT_TRUE(decodePcx(stored, &image));
  ASSERT_EQ(image.width, expected.width);
  ASSERT_EQ(image.height, expected.height);
  EXPECT_EQ(image.pixels, expected.pixels);
  EXPECT_EQ(image.palette, expected.palette);
}

class ScratchRun : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/celbind-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }

  // Runs celbind on the answers of `script`; keeps its status and output.
  void run(const std::vector<std::string>& args, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    status_ = runCelBind(args, in, out);
    printed_ = out.str();
  }
  // Writes a graphic file into the scratch folder; gives back its bytes.
  std::vector<uint8_t> putFile(const std::string& name, std::vector<uint8_t> bytes) {
    EXPECT_TRUE(writeFile(name, bytes));
    return bytes;
  }
  // Writes an image as a PCX or PNG graphic file; gives back its bytes.
  std::vector<uint8_t> put(const std::string& name, const PcxImage& image) {
    return putFile(name, encodePcx(image));
  }
  std::vector<uint8_t> put(const std::string& name, const PngFixture& png) {
    return putFile(name, encodePngFixture(png));
  }
  bool printedLine(const std::string& line) const {
    return printed_.find(line) != std::string::npos;
  }
  // The archive out.kpx as the run left it.
  ArchiveContents archive() {
    ArchiveContents contents;
    std::string error;
    EXPECT_TRUE(readArchiveFile("out.kpx", &contents, &error)) << error;
    return contents;
  }

  int status_ = -1;
  std::string printed_;

 private:
  std::filesystem::path scratch_, previous_;
};

}  // namespace celbind::fixture

#endif  // CELBIND_DRIVER_RUN_FIXTURE_H_
