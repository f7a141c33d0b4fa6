// Whole runs with -c, once with every crop made on the run's own thread and
// once with the coming sprites cropped ahead on a second one: the archive,
// every printed line and the status must be the same, wherever the run
// ends.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/run_fixture.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind {
namespace {

using fixture::kIndividualArchive;
using fixture::kSharedArchive;
using fixture::PcxImage;
using fixture::sprite;

// A frame with a border of `margin` empty pixels and a palette of its own.
PcxImage framed(int width, int height, int margin, uint8_t value, uint8_t paletteShift) {
  // The height loses one row more than the two margins, so the border above the content is one row
  // deeper than the others: 64 x 48 with margin 3 has content in columns 3..60 and rows 4..44.
  // With margin 0 only the top row is empty.
  PcxImage image = fixture::makeImage(width, height);
  fixture::fillRect(image, margin, margin + 1, width - 2 * margin, height - 2 * margin - 1, value);
  fixture::fillRect(image, margin + 2, margin + 3, 3, 2, static_cast<uint8_t>(value + 1));
  // Index 3 skips the first colour, which stays as makeImage set it. A shift of 0 changes nothing,
  // so among the files below only c.pcx and d.pcx, both shifted by 0x11, have altered palettes.
  for (size_t i = 3; i < image.palette.size(); ++i) image.palette[i] ^= paletteShift;
  return image;
}

struct Outcome {
  int status = -1;
  std::string printed;
  std::vector<uint8_t> archive;
};

class CropAheadRunTest : public fixture::ScratchRun {
 protected:
  void SetUp() override {
    ScratchRun::SetUp();
    put("a.pcx", framed(64, 48, 3, 10, 0));
    put("b.pcx", framed(80, 40, 7, 20, 0));
    put("c.pcx", framed(33, 57, 1, 30, 0x11));
    put("d.pcx", framed(64, 48, 0, 40, 0x11));
    put("e.pcx", framed(120, 90, 20, 200, 0));
    // The same bytes under a second name: a link by name cannot find this one, only the comparison
    // by content under -f.
    putFile("a-copy.pcx", fixture::readFile("a.pcx"));
    put("colour.pcx", fixture::makeImage(10, 6, 24));
    std::vector<uint8_t> damaged = fixture::readFile("b.pcx");
    // 200 bytes keep the 128-byte PCX header and 72 bytes of pixel data; the palette at the file's
    // end is gone.
    damaged.resize(200);
    putFile("damaged.pcx", damaged);
    put("frame.png", fixture::pngFromImage(framed(40, 30, 5, 3, 0), fixture::PngKind::kIndexed8));
  }

  Outcome runWith(CropThreads threads, const std::vector<std::string>& args,
                  const std::string& script) {
    // Without this, a run that wrote no archive would be judged by the one the previous run left.
    std::remove("out.kpx");
    std::istringstream in(script);
    std::ostringstream out, err;
    RunHooks hooks;
    hooks.cropThreads = threads;
    Outcome outcome;
    outcome.status = runCelBind(args, in, out, err, hooks);
    // Standard output comes first, then the error stream, so the order of lines between the two is
    // not compared.
    outcome.printed = out.str() + err.str();
    outcome.archive = fixture::readFile("out.kpx");
    return outcome;
  }
};

TEST_F(CropAheadRunTest, TwoThreadsStoreAndPrintWhatOneDoes) {
  // Files that need different handling alternate: a.pcx and d.pcx come back later and can be
  // linked by name, a-copy.pcx only by content, colour.pcx cannot be cropped, and comments and
  // menu answers stand between the sprites.
  const std::string every = sprite("a.pcx", 5, 6) + "; the walk\n" + sprite("b.pcx", 1, 2, 0, 1) +
                            "#\n1\n1\n" + sprite("c.pcx", 0, 0, 1, 0) + sprite("a.pcx", 7, 7, 1, 1) +
                            sprite("colour.pcx", 2, 2, 2, 0) + sprite("frame.png", 3, 3, 2, 1) +
                            sprite("a-copy.pcx", 4, 4, 3, 0) + "#\n2\n2\n" +
                            sprite("d.pcx", 9, 9, 3, 1) + sprite("e.pcx", 60, 89, 4, 0) +
                            sprite("d.pcx", 1, 1, 4, 1);
  // Scripts without a closing empty line stop where the input does. Where a bad file ends the run,
  // good sprites follow it in the script: whatever was cropped ahead for them must show neither in
  // the output nor in the archive.
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string script;
  } cases[] = {
      {"individual palettes, links, comments, menus", {"-c"}, kIndividualArchive + every + "\n"},
      {"shared palette", {"-c"}, kSharedArchive + every + "\n"},
      {"-f links by content", {"-c", "-f"}, kSharedArchive + every + "\n"},
      {"-p drops repeated palettes", {"-c", "-p", "-f"}, kIndividualArchive + every + "\n"},
      {"quiet", {"-c", "-q"}, kSharedArchive + every},
      {"summary only", {"-c", "-s"}, kSharedArchive + every},
      {"answers that are no number", {"-c"},
       std::string(kIndividualArchive) + "a.pcx\nx\n0\n0\n0\n0\nb.pcx\n0\n1\ntwo\n0\n0\n" + sprite("e.pcx", 1, 1)},
      {"a missing file ends the run", {"-c"},
       kIndividualArchive + sprite("a.pcx", 0, 0) + sprite("b.pcx", 0, 1) + sprite("gone.pcx", 0, 2) +
           sprite("c.pcx", 0, 3) + sprite("e.pcx", 0, 4)},
      {"a damaged file ends the run", {"-c"},
       kSharedArchive + sprite("a.pcx", 0, 0) + sprite("e.pcx", 0, 1) + sprite("damaged.pcx", 0, 2) +
           sprite("c.pcx", 0, 3) + sprite("d.pcx", 0, 4)},
      {"a damaged first file", {"-c"}, std::string(kIndividualArchive) + sprite("damaged.pcx", 0, 0) + every},
      {"the answers end inside a block", {"-c"},
       kIndividualArchive + sprite("a.pcx", 0, 0) + "b.pcx\n0\n1\n"},
      {"an empty answer ends the sprites early", {"-c"},
       kIndividualArchive + sprite("a.pcx", 0, 0) + "\n" + sprite("e.pcx", 0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The single-threaded run is the reference, made once for each case. Only agreement with it is
    // checked here; CropRunTest checks what a run with -c should store and print.
    const Outcome one = runWith(CropThreads::One, c.args, c.script);
    // Repeated: the second thread's timing differs from run to run.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Outcome two = runWith(CropThreads::Two, c.args, c.script);
      EXPECT_EQ(two.status, one.status);
      EXPECT_EQ(two.printed, one.printed);
      EXPECT_EQ(two.archive, one.archive);
    }
  }
}

}  // namespace
}  // namespace celbind
