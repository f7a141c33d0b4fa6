// Extract then rebuild: celbind builds an archive from PCX files, the
// archive is extracted, celbind rebuilds it from the extracted files and the
// rebuild script alone, and the two archives must agree byte for byte. The
// extracted files must also show what the archive shows: each image (as
// cropped) with the palette that applies to it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "inspect/archive_extract.h"
#include "archive/archive_fixture.h"
#include "archive/archive_reader.h"
#include "archive/archive_verifier.h"
#include "inspect/rebuild_script.h"
#include "driver/run_frame.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::PcxImage;

// Keeps the current directory for the length of a scope: celbind reads and
// writes names relative to it.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

PcxImage withPalette(PcxImage image, uint8_t twist) {
  for (size_t i = 0; i < image.palette.size(); ++i) image.palette[i] = static_cast<uint8_t>(image.palette[i] ^ twist);
  return image;
}

// The source images, by name. a, d and e have content inside a zero
// border, so -c crops them; b fills its whole frame; c and e share a
// palette, d has one of its own, a and b have the default one.
std::map<std::string, PcxImage> sourceImages() {
  PcxImage a = fixture::makeImage(20, 12);
  fixture::fillRect(a, 3, 2, 6, 4, 5);
  fixture::fillRect(a, 4, 3, 1, 1, 9);
  PcxImage b = fixture::makeImage(16, 16);
  fixture::fillRect(b, 0, 0, 16, 16, 1);
  fixture::fillRect(b, 5, 5, 3, 3, 0);
  PcxImage c = withPalette(fixture::makeImage(10, 10), 0x5a);
  fixture::fillRect(c, 0, 0, 5, 5, 7);
  PcxImage d = withPalette(fixture::makeImage(9, 7), 0x33);
  fixture::fillRect(d, 2, 1, 7, 3, 200);
  PcxImage e = withPalette(fixture::makeImage(30, 3), 0x5a);
  fixture::fillRect(e, 29, 2, 1, 1, 255);
  // PCX kinds without palette: t (24-bit) is longer than 768 bytes, n
  // (4 bits in 1 plane) shorter, q is 16 colours in 4 planes.
  PcxImage t = fixture::makeImage(24, 16, 24);
  for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i % 191);
  PcxImage n = fixture::makeKindImage(10, 4, 4, 1);
  for (size_t i = 0; i < n.pixels.size(); ++i) n.pixels[i] = static_cast<uint8_t>(i % 16);
  PcxImage q = fixture::makeKindImage(12, 5, 1, 4);
  for (size_t i = 0; i < q.pixels.size(); ++i) q.pixels[i] = static_cast<uint8_t>(i % 3 % 2);
  return {{"a.pcx", a}, {"b.pcx", b}, {"b2.pcx", b}, {"c.pcx", c}, {"d.pcx", d}, {"e.pcx", e},
          {"t.pcx", t}, {"t2.pcx", t}, {"n.pcx", n}, {"q.pcx", q}};
}

// What an extracted file must show: the image of `file` (cropped to its
// non-zero pixels under -c) with the palette of `paletteFrom`. Linked
// sprites have no file. `withoutPalette`: the archive left the palette out,
// so the extracted file's palette had to be found again.
struct Shown {
  std::string file, paletteFrom;
  bool withoutPalette = false;
};

struct RoundTrip {
  const char* name;
  std::vector<std::string> options;
  std::string answers;
  std::vector<Shown> shown;  // per sprite
};

// What a failure shows of a round trip: its description, not its bytes.
void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }

// The test's name: the description in words joined capitalised,
// "individual palettes, menus and -p" giving IndividualPalettesMenusAndP.
std::string nameOf(const ::testing::TestParamInfo<RoundTrip>& info) {
  std::string name;
  bool wordStart = true;
  for (const char* c = info.param.name; *c != '\0'; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
    wordStart = false;
  }
  return name;
}

const RoundTrip kRoundTrips[] = {
    {"shared palette, crop, palette and file elimination",
     {"-c", "-p", "-f"},
     "#\n1\n2\nsprites.kpx\n"
     "a.pcx\n1\n0\n10\n20\n"          // 0: own palette, cropped
     "#\n1\n1\nc.pcx\n1\n1\n0\n0\n"   // 1: own palette against the shared default
     "b.pcx\n2\n0\n-4\n70000\n"       // 2: the previous palette (c's) by default
     "a.pcx\n3\n0\n10\n20\n"          // 3: linked by name, axis moved by the crop
     "#\n1\n1\ne.pcx\n2\n1\n5\n5\n"   // 4: own palette equal to c's: -p leaves it out
     "b2.pcx\n2\n2\n1\n1\n",          // 5: linked by content to 2
     {{"a.pcx", "a.pcx"}, {"c.pcx", "c.pcx"}, {"b.pcx", "c.pcx", true}, {}, {"e.pcx", "c.pcx", true}, {}}},
    {"individual palettes, menus and -p",
     {"-p"},
     "sprites.kpx\n"
     "#\n1\n2\na.pcx\n0\n0\n1\n2\n"   // 0: declares the previous palette, stored whole
     "b.pcx\n0\n1\n3\n4\n"            // 1: palette equal to a's: left out
     "c.pcx\n1\n0\n5\n6\n"            // 2: own palette
     "#\n2\n2\nc.pcx\n1\n1\n7\n8\n"   // 3: not linked; palette equal to the last: left out
     "c.pcx\n1\n2\n9\n10\n"           // 4: linked by name to 2
     "#\n1\n2\nd.pcx\n1\n3\n0\n0\n",  // 5: declares the previous palette, c's
     {{"a.pcx", "a.pcx"},
      {"b.pcx", "a.pcx", true},
      {"c.pcx", "c.pcx"},
      {"c.pcx", "c.pcx", true},
      {},
      {"d.pcx", "c.pcx", true}}},
    // A PCX file without palette is stored whole whatever its samePalette,
    // never hands its last 768 bytes on as a palette, and keeps its
    // samePalette byte through the rebuild.
    {"shared palette, PCX files without palette and -p",
     {"-p"},
     "#\n1\n2\nsprites.kpx\n"
     "a.pcx\n0\n0\n0\n0\n"           // 0: own palette
     "t.pcx\n0\n1\n0\n0\n"           // 1: 24-bit, declares the previous palette, whole
     "c.pcx\n0\n2\n0\n0\n"           // 2: the previous palette is a's, not t's last bytes
     "#\n1\n1\nt.pcx\n0\n3\n0\n0\n"  // 3: linked by name to 1
     "#\n1\n1\nt2.pcx\n0\n4\n0\n0\n"  // 4: t's bytes, own palette: stored whole
     "#\n2\n2\n#\n1\n1\nt2.pcx\n0\n5\n0\n0\n"  // 5: not linked; -p cuts nothing
     "n.pcx\n0\n6\n0\n0\n"           // 6: 4-bit, shorter than 768 bytes, whole
     "#\n1\n1\nb.pcx\n0\n7\n0\n0\n"  // 7: own palette, a's: nothing to compare with
     "d.pcx\n0\n8\n0\n0\n",          // 8: the previous palette, b's
     {{"a.pcx", "a.pcx"},
      {"t.pcx", "t.pcx"},
      {"c.pcx", "a.pcx", true},
      {},
      {"t2.pcx", "t2.pcx"},
      {"t2.pcx", "t2.pcx"},
      {"n.pcx", "n.pcx"},
      {"b.pcx", "b.pcx"},
      {"d.pcx", "b.pcx", true}}},
    {"individual palettes, crop and PCX files without palette",
     {"-c"},
     "sprites.kpx\n"
     "a.pcx\n0\n0\n0\n0\n"           // 0: own palette, cropped
     "#\n1\n2\nq.pcx\n0\n1\n3\n4\n"  // 1: 16 colours, the previous palette declared, whole
     "#\n1\n2\nt.pcx\n0\n2\n5\n6\n"  // 2: 24-bit, likewise
     "#\n1\n2\nd.pcx\n0\n3\n0\n0\n",  // 3: the previous palette, a's
     {{"a.pcx", "a.pcx"}, {"q.pcx", "q.pcx"}, {"t.pcx", "t.pcx"}, {"d.pcx", "a.pcx", true}}},
};

PcxImage croppedToContent(const PcxImage& image) {
  int left = image.width, top = image.height, right = -1, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixels[static_cast<size_t>(y * image.width + x)] == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  PcxImage cropped = image;
  cropped.width = right - left + 1;
  cropped.height = bottom - top + 1;
  cropped.pixels.clear();
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) cropped.pixels.push_back(image.pixels[static_cast<size_t>(y * image.width + x)]);
  }
  return cropped;
}

class ArchiveRoundTripTest : public ::testing::TestWithParam<RoundTrip> {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "roundtrip-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    sources_ = sourceImages();
    for (const auto& [name, image] : sources_) {
      ASSERT_TRUE(fixture::writeFile(scratch_ + "/" + name, fixture::encodePcx(image)));
    }
  }
  void TearDown() override { std::filesystem::remove_all(scratch_); }

  ArchiveContents build(const std::string& dir, const std::vector<std::string>& options, const std::string& answers,
                        const std::string& archiveName) {
    std::istringstream in(answers);
    std::ostringstream out;
    {
      WorkingDirectory here(dir);
      EXPECT_EQ(runCelBind(options, in, out), 0) << out.str();
    }
    ArchiveContents archive;
    std::string error;
    EXPECT_TRUE(readArchiveFile(dir + "/" + archiveName, &archive, &error)) << error;
    return archive;
  }

  void expectShows(const std::string& extracted, const Shown& shown, bool cropped) {
    PcxImage image;
    ASSERT_TRUE(fixture::decodePcx(fixture::readFile(extracted), &image)) << extracted;
    const PcxImage& source = sources_.at(shown.file);
    const PcxImage expected = cropped && source.depth == 8 ? croppedToContent(source) : source;
    EXPECT_EQ(image.width, expected.width);
    EXPECT_EQ(image.height, expected.height);
    EXPECT_EQ(image.pixels, expected.pixels);
    EXPECT_EQ(image.palette, sources_.at(shown.paletteFrom).palette) << "palette of " << shown.paletteFrom;
  }

  std::string scratch_;
  std::map<std::string, PcxImage> sources_;
};

TEST_P(ArchiveRoundTripTest, RebuildsTheSameArchiveFromWhatItExtracts) {
  const RoundTrip& trip = GetParam();
  const ArchiveContents original = build(scratch_, trip.options, trip.answers, "sprites.kpx");
  ASSERT_TRUE(verifyArchive(original).sound());
  const std::vector<SpriteEntry> sprites = allSprites(original);
  ASSERT_EQ(sprites.size(), trip.shown.size());

  const std::string folder = scratch_ + "/extracted";
  ExtractReport report;
  std::vector<std::string> notes;
  report.note = [&notes](const std::string& note) { notes.push_back(note); };
  std::string error;
  ASSERT_TRUE(extractArchive(original, folder, false, &report, &error)) << error;
  EXPECT_TRUE(notes.empty());

  const bool cropped = std::find(trip.options.begin(), trip.options.end(), "-c") != trip.options.end();
  for (const SpriteEntry& sprite : sprites) {
    const Shown& shown = trip.shown[static_cast<size_t>(sprite.number)];
    EXPECT_EQ(sprite.isLinked(), shown.file.empty()) << "sprite " << sprite.number;
    EXPECT_EQ(sprite.lacksPalette(), shown.withoutPalette) << "sprite " << sprite.number;
    if (sprite.isLinked()) continue;
    SCOPED_TRACE("sprite " + std::to_string(sprite.number));
    expectShows(folder + "/" + spriteFileName(sprite.number), shown, cropped);
  }

  std::ifstream script(folder + "/" + kRebuildScriptName);
  std::stringstream answers;
  answers << script.rdbuf();
  build(folder, {}, answers.str(), kRebuiltArchiveName);
  EXPECT_EQ(fixture::readFile(folder + "/" + kRebuiltArchiveName), fixture::readFile(scratch_ + "/sprites.kpx"));
}

std::string readScript(const std::string& folder) {
  std::ifstream script(folder + "/" + kRebuildScriptName);
  std::stringstream answers;
  answers << script.rdbuf();
  return answers.str();
}

// The same trip through PNG files: every 8-bit sprite is extracted as PNG,
// the others as PCX, and the rebuild gives the same sprites: the same
// subheaders but for lengths, and, extracted again, the same images with
// the same palettes. Where every 8-bit sprite's PCX was written by celbind's
// own encoder (under -c), the archive is the same byte for byte, but for the
// header colours of sprites stored without their palette.
TEST_P(ArchiveRoundTripTest, RebuildsTheSameSpritesFromPng) {
  const RoundTrip& trip = GetParam();
  const ArchiveContents original = build(scratch_, trip.options, trip.answers, "sprites.kpx");
  ExtractReport report;
  std::vector<std::string> notes;
  report.note = [&notes](const std::string& note) { notes.push_back(note); };
  std::string error;
  ExtractOptions asPng;
  asPng.png = true;
  const std::string pngFolder = scratch_ + "/png";
  ASSERT_TRUE(extractArchive(original, pngFolder, asPng, &report, &error)) << error;
  const std::string pcxFolder = scratch_ + "/pcx";
  ASSERT_TRUE(extractArchive(original, pcxFolder, false, &report, &error)) << error;

  const std::vector<SpriteEntry> sprites = allSprites(original);
  size_t keptPcx = 0;
  for (const SpriteEntry& sprite : sprites) {
    if (sprite.isLinked()) continue;
    const Shown& shown = trip.shown[static_cast<size_t>(sprite.number)];
    const bool eightBit = sources_.at(shown.file).depth == 8;
    EXPECT_EQ(std::filesystem::exists(pngFolder + "/" + spritePngName(sprite.number)), eightBit) << sprite.number;
    EXPECT_EQ(std::filesystem::exists(pngFolder + "/" + spriteFileName(sprite.number)), !eightBit) << sprite.number;
    keptPcx += eightBit ? 0 : 1;
  }
  EXPECT_EQ(notes.size(), keptPcx);

  build(pngFolder, {}, readScript(pngFolder), kRebuiltArchiveName);
  const std::vector<uint8_t> rebuiltBytes = fixture::readFile(pngFolder + "/" + kRebuiltArchiveName);
  const ArchiveContents rebuilt = parseArchive(rebuiltBytes);
  const std::vector<SpriteEntry> again = allSprites(rebuilt);
  ASSERT_EQ(again.size(), sprites.size());
  const bool cropped = std::find(trip.options.begin(), trip.options.end(), "-c") != trip.options.end();
  if (cropped) {
    // The encoder writes 16 colours of the image's palette into the PCX
    // header; a sprite stored without its palette is rebuilt from the one
    // that applies, so only those header bytes may differ, and only there.
    const std::vector<uint8_t> originalBytes = fixture::readFile(scratch_ + "/sprites.kpx");
    ASSERT_EQ(rebuiltBytes.size(), originalBytes.size());
    for (const SpriteEntry& sprite : sprites) {
      std::vector<uint8_t> before = original.storedBytes(sprite);
      std::vector<uint8_t> after = rebuilt.storedBytes(sprite);
      if (sprite.lacksPalette() && before.size() >= 64 && after.size() >= 64) {
        std::fill(before.begin() + 16, before.begin() + 64, 0);
        std::fill(after.begin() + 16, after.begin() + 64, 0);
      }
      EXPECT_EQ(before, after) << "sprite " << sprite.number;
    }
    EXPECT_TRUE(std::equal(rebuiltBytes.begin(), rebuiltBytes.begin() + 512, originalBytes.begin()));
  }
  const std::string againFolder = scratch_ + "/again";
  ASSERT_TRUE(extractArchive(rebuilt, againFolder, false, &report, &error)) << error;
  for (size_t i = 0; i < sprites.size(); ++i) {
    SCOPED_TRACE("sprite " + std::to_string(i));
    SpriteSubheader before = sprites[i].subheader;
    SpriteSubheader after = again[i].subheader;
    before.nextOffset = after.nextOffset = 0;
    before.dataLength = after.dataLength = 0;
    uint8_t a[kSubheaderSize], b[kSubheaderSize];
    encodeSubheader(before, a);
    encodeSubheader(after, b);
    EXPECT_EQ(std::vector<uint8_t>(a, a + kSubheaderSize), std::vector<uint8_t>(b, b + kSubheaderSize));
    EXPECT_EQ(sprites[i].isLinked(), again[i].isLinked());
    EXPECT_EQ(sprites[i].lacksPalette(), again[i].lacksPalette());
    if (sprites[i].isLinked()) continue;
    const std::string name = "/" + spriteFileName(sprites[i].number);
    PcxImage first, second;
    const std::vector<uint8_t> firstBytes = fixture::readFile(pcxFolder + name);
    const std::vector<uint8_t> secondBytes = fixture::readFile(againFolder + name);
    if (!fixture::decodePcx(firstBytes, &first) || first.depth != 8) {
      EXPECT_EQ(firstBytes, secondBytes);
      continue;
    }
    ASSERT_TRUE(fixture::decodePcx(secondBytes, &second));
    EXPECT_EQ(second.width, first.width);
    EXPECT_EQ(second.height, first.height);
    EXPECT_EQ(second.pixels, first.pixels);
    EXPECT_EQ(second.palette, first.palette);
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, ArchiveRoundTripTest, ::testing::ValuesIn(kRoundTrips), nameOf);

}  // namespace
}  // namespace celbind
