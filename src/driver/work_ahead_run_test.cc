// Whole runs, once with every file prepared on the run's own thread and
// once with the coming files cropped or decoded ahead on a second one: the
// archive, every printed line and the status must be the same, wherever
// the run ends.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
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
  // The filled block starts one row below the margin, so the top border is one row thicker than
  // the others. For 64 x 48 with margin 3 it begins at column 3, row 4 and is 58 wide and 41 high;
  // with margin 0 only row 0 stays empty.
  PcxImage image = fixture::makeImage(width, height);
  fixture::fillRect(image, margin, margin + 1, width - 2 * margin, height - 2 * margin - 1, value);
  fixture::fillRect(image, margin + 2, margin + 3, 3, 2, static_cast<uint8_t>(value + 1));
  // Starting at byte 3 leaves the colour of entry 0 as it was. A shift of 0 changes nothing, so
  // such images keep the palette makeImage gave them.
  for (size_t i = 3; i < image.palette.size(); ++i) image.palette[i] ^= paletteShift;
  return image;
}

// The same picture with palette entries `a` and `b` traded, pixels and all:
// the colours a reader shows stay, their order differs.
PcxImage tradeEntries(PcxImage image, uint8_t a, uint8_t b) {
  for (uint8_t& pixel : image.pixels) {
    // The else matters: with two separate tests a pixel equal to `a` would become `b` and then
    // turn straight back.
    if (pixel == a) pixel = b; else if (pixel == b) pixel = a;
  }
  // An entry is three bytes, so trading 3 and 4 swaps bytes 9 to 11 with bytes 12 to 14.
  for (int channel = 0; channel < 3; ++channel) {
    std::swap(image.palette[a * 3 + channel], image.palette[b * 3 + channel]);
  }
  return image;
}

// What is compared between two runs. The status stays -1 until runCelBind has returned one.
struct Outcome {
  int status = -1;
  std::string printed;
  std::vector<uint8_t> archive;
};

class WorkAheadRunTest : public fixture::ScratchRun {
 protected:
  void SetUp() override {
    ScratchRun::SetUp();
    put("a.pcx", framed(64, 48, 3, 10, 0));
    put("b.pcx", framed(80, 40, 7, 20, 0));
    put("c.pcx", framed(33, 57, 1, 30, 0x11));
    put("d.pcx", framed(64, 48, 0, 40, 0x11));
    put("e.pcx", framed(120, 90, 20, 200, 0));
    // The same bytes under a second name, so that linking by name and linking by content can
    // differ.
    putFile("a-copy.pcx", fixture::readFile("a.pcx"));
    put("colour.pcx", fixture::makeImage(10, 6, 24));
    std::vector<uint8_t> damaged = fixture::readFile("b.pcx");
    // Keeps the 128-byte PCX header and 72 bytes of image data; the rest of the data and the
    // palette at the end are gone.
    damaged.resize(200);
    putFile("damaged.pcx", damaged);
    put("frame.png", fixture::pngFromImage(framed(40, 30, 5, 3, 0), fixture::PngKind::kIndexed8));
    const PcxImage walk = framed(48, 36, 2, 3, 0);
    put("walk1.png", fixture::pngFromImage(walk, fixture::PngKind::kIndexed8));
    // Trades 3 and 4 because those are the two values framed() draws here: index bytes and palette
    // order both change while the visible picture stays that of walk1.png.
    put("walk2.png", fixture::pngFromImage(tradeEntries(walk, 3, 4), fixture::PngKind::kIndexed8));
    put("walk3.PNG", fixture::pngFromImage(walk, fixture::PngKind::kRgb));
    put("walk4.png", fixture::pngFromImage(framed(48, 36, 6, 3, 0), fixture::PngKind::kRgba));
    std::vector<uint8_t> broken = fixture::readFile("walk1.png");
    // The closing IEND chunk takes 12 bytes, so this also cuts 8 bytes off the chunk before it.
    broken.resize(broken.size() - 20);
    putFile("broken.png", broken);
    // Named as PNG, holding PCX: the run goes by the bytes.
    putFile("pcx-named.png", fixture::readFile("c.pcx"));
  }

  Outcome runWith(WorkThreads threads, const std::vector<std::string>& args,
                  const std::string& script) {
    // Otherwise a run that ends before writing its archive would be judged by the one left from
    // the previous run.
    std::remove("out.kpx");
    std::istringstream in(script);
    std::ostringstream out, err;
    RunHooks hooks;
    hooks.workThreads = threads;
    Outcome outcome;
    outcome.status = runCelBind(args, in, out, err, hooks);
    // Normal output comes first, then error output; how the two were interleaved in time is not
    // compared.
    outcome.printed = out.str() + err.str();
    outcome.archive = fixture::readFile("out.kpx");
    return outcome;
  }
};

TEST_F(WorkAheadRunTest, TwoThreadsStoreAndPrintWhatOneDoes) {
  // a.pcx and d.pcx come up twice, so the run meets files it has already used, and a-copy.pcx
  // repeats the content of a.pcx. Comment lines and menu answers stand between the blocks, so the
  // next file name does not always follow directly on a block.
  const std::string every = sprite("a.pcx", 5, 6) + "; the walk\n" + sprite("b.pcx", 1, 2, 0, 1) +
                            "#\n1\n1\n" + sprite("c.pcx", 0, 0, 1, 0) + sprite("a.pcx", 7, 7, 1, 1) +
                            sprite("colour.pcx", 2, 2, 2, 0) + sprite("frame.png", 3, 3, 2, 1) +
                            sprite("a-copy.pcx", 4, 4, 3, 0) + "#\n2\n2\n" +
                            sprite("d.pcx", 9, 9, 3, 1) + sprite("e.pcx", 60, 89, 4, 0) +
                            sprite("d.pcx", 1, 1, 4, 1);
  const std::string walk = sprite("walk1.png", 24, 35) + sprite("walk2.png", 24, 35, 0, 1) +
                           sprite("a.pcx", 1, 1, 0, 2) + sprite("walk3.PNG", 24, 35, 0, 3) +
                           sprite("pcx-named.png", 0, 0, 0, 4) + sprite("walk4.png", 24, 35, 0, 5) +
                           sprite("walk2.png", 2, 2, 0, 6);
  // Each script opens with the archive answers and goes on with sprite blocks. A final "\n" is the
  // empty name that ends the sprites; the quiet and summary cases leave it out and stop at the end
  // of input instead. Several cases name more files after the point where the run stops: a second
  // thread may already have begun on those, and nothing of that may show in the outcome.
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
      {"PNG frames in a shared palette", {}, kSharedArchive + walk + "\n"},
      {"PNG frames under -p", {"-p"}, kIndividualArchive + walk + "\n"},
      {"PNG frames cropped", {"-c", "-p"}, kSharedArchive + walk + "\n"},
      {"a damaged PNG file ends the run", {},
       kSharedArchive + sprite("walk1.png", 0, 0) + sprite("broken.png", 0, 1) + walk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The run on one thread is the reference and is made once per case; every attempt on two
    // threads is held against it.
    const Outcome one = runWith(WorkThreads::One, c.args, c.script);
    // Repeated: the second thread's timing differs from run to run.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Outcome two = runWith(WorkThreads::Two, c.args, c.script);
      // EXPECT rather than ASSERT, so one mismatch still lets the other fields, attempts and cases
      // be checked.
      EXPECT_EQ(two.status, one.status);
      EXPECT_EQ(two.printed, one.printed);
      EXPECT_EQ(two.archive, one.archive);
    }
  }
}

}  // namespace
}  // namespace celbind
