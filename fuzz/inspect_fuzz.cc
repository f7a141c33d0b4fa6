// Feeds arbitrary bytes to everything celbind-inspect does with an archive:
// the walk, verify, both listings, palette restoration, the rebuild script
// and the contact sheet (layout, PCX check and decode of every sprite,
// drawing and PNG encoding) and diff against a fixed archive, both ways and
// both matchings, with its picture. Any crash, hang, leak or undefined
// behaviour is a bug.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive_kind.h"
#include "archive/archive_reader.h"
#include "archive/archive_records.h"
#include "compare/archive_diff.h"
#include "compare/diff_picture.h"
#include "inspect/archive_extract.h"
#include "archive/restored_sprite.h"
#include "inspect/archive_listing.h"
#include "archive/archive_verifier.h"
#include "inspect/inspect_command.h"
#include "archive/palette_sources.h"
#include "inspect/rebuild_script.h"
#include "pictures/sheet_layout.h"
#include "pictures/sheet_sprites.h"

namespace {

// Sheets are drawn in full only up to this many pixels: a few bytes of
// subheader can ask for cells of thousands of pixels, and the time drawing
// them takes says nothing about the code's safety. Larger ones are laid out
// only.
constexpr int64_t kMaxFuzzSheetPixels = int64_t{4} << 20;

const std::string& scratchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/inspect-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made);
  }();
  return folder;
}

// Whether the archive's sheet is small enough to be drawn in full: its
// sprites then are too, for a comparison of their pixels.
bool smallPictures(const celbind::ArchiveContents& archive) {
  using namespace celbind;
  const SheetSprites sprites(archive);
  const SheetPlan plan = planSheet(sprites.sprites(), 1);
  int64_t pixels = 0;
  for (const SheetPart& part : plan.parts) pixels += int64_t{plan.width} * part.height;
  return pixels <= kMaxFuzzSheetPixels;
}

// A sound shared-palette archive: a 2 x 2 picture stored whole, the same
// stored without its palette, and a link to the first.
std::vector<uint8_t> fixedArchive() {
  using namespace celbind;
  std::vector<uint8_t> pcx(128, 0);
  const uint8_t head[] = {10, 5, 1, 8, 0, 0, 0, 0, 1, 0, 1, 0, 72, 0, 72, 0};
  std::copy(head, head + sizeof head, pcx.begin());
  pcx[65] = 1;  // planes
  pcx[66] = 2;  // bytes per line
  pcx[68] = 1;  // palette info
  const uint8_t pixels[] = {1, 2, 3, 0};
  pcx.insert(pcx.end(), pixels, pixels + sizeof pixels);
  pcx.push_back(12);
  for (int i = 0; i < 256; ++i) {
    pcx.push_back(static_cast<uint8_t>(i));
    pcx.push_back(static_cast<uint8_t>(255 - i));
    pcx.push_back(static_cast<uint8_t>(i * 7));
  }
  std::vector<uint8_t> bytes(kArchiveHeaderSize, 0);
  ArchiveHeader header;
  header.imageCount = 3;
  header.groupCount = 1;
  header.paletteType = PaletteType::Shared;
  encodeArchiveHeader(header, bytes.data());
  const auto add = [&bytes, &pcx](int16_t image, size_t stored, int32_t dataLength, int16_t link, uint8_t same) {
    SpriteSubheader sub;
    sub.nextOffset = static_cast<int32_t>(bytes.size() + kSubheaderSize + stored);
    sub.dataLength = dataLength;
    sub.axisX = 1;
    sub.axisY = 1;
    sub.image = image;
    sub.linkIndex = link;
    sub.samePalette = same;
    uint8_t record[kSubheaderSize];
    encodeSubheader(sub, record);
    bytes.insert(bytes.end(), record, record + kSubheaderSize);
    bytes.insert(bytes.end(), pcx.begin(), pcx.begin() + static_cast<std::ptrdiff_t>(stored));
  };
  const int32_t whole = static_cast<int32_t>(pcx.size());
  add(0, pcx.size(), whole, 0, 0);
  add(1, pcx.size() - kPaletteSize, whole, 0, 1);
  add(2, 0, 0, 0, 0);
  return bytes;
}

// The comparison itself takes any archive, sound or not; the command
// compares only sound ones.
void diffAgainstFixed(const celbind::ArchiveContents& archive) {
  using namespace celbind;
  static const ArchiveContents fixed = parseArchive(fixedArchive());
  static const std::vector<SummarisedSprite> fixedSprites = summariseSprites(fixed);
  static const std::string fixedName = "fixed.kpx", inputName = "in.kpx";
  const std::vector<SummarisedSprite> sprites = summariseSprites(archive);
  const ComparedArchive a{fixed, fixedSprites, fixedName}, b{archive, sprites, inputName};
  for (const MatchBy by : {MatchBy::Place, MatchBy::Numbers}) {
    for (const auto& [before, after] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      std::string lines;
      const ArchiveDiff diff = diffArchives(*before, *after, matchSprites(before->sprites, after->sprites, by),
                                            [&lines](const std::string& line) { lines += line + "\n"; });
      closingLine(diff.counts);
      DiffPictureReport report;
      std::string error;
      if (!writeDiffPicture(*before, *after, diff.seen, scratchFolder() + "/diff.png", true, report, error)) {
        std::abort();
      }
    }
  }
}

void writeInput(const uint8_t* data, size_t size) {
  const std::string archivePath = scratchFolder() + "/in.kpx";
  FILE* file = std::fopen(archivePath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

void drawSheet(const celbind::ArchiveContents& archive) {
  using namespace celbind;
  const std::string archivePath = scratchFolder() + "/in.kpx";
  std::ostringstream out, err;
  const int status =
      runInspect({"sheet", "--force", "--scale", "1", archivePath, scratchFolder() + "/out.png"}, out, err);
  // Every archive that can be read gets its sheet; any other file is refused.
  if (status != (looksLikeArchive(*archive.source) ? 0 : 2)) std::abort();
}

// The command: trouble for an input that is not sound, else same or different.
void runDiff(const celbind::Verification& verification) {
  using namespace celbind;
  static const std::string fixedPath = [] {
    const std::string path = scratchFolder() + "/fixed.kpx";
    const std::vector<uint8_t> bytes = fixedArchive();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    std::fclose(file);
    return path;
  }();
  std::ostringstream out, err;
  const int status = runInspect({"diff", "--by-numbers", fixedPath, scratchFolder() + "/in.kpx"}, out, err);
  if (status < 0 || status > 2 || (verification.sound() && status == 2)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace celbind;
  const ArchiveContents archive = parseArchive(data, size);
  const Verification verification = verifyArchive(archive);
  renderVerification(archive, verification);
  renderListing(archive);
  renderCsv(archive);
  paletteSources(archive);
  if (verification.faultCount == 0) {
    forEachStoredSprite(archive, [&archive](const SpriteEntry& sprite, const SpriteEntry* carrier) {
      bool paletteMissing = false;
      restoreGraphicFile(archive, sprite, carrier, &paletteMissing);
      return true;
    });
    renderRebuildScript(archive);
  }
  writeInput(data, size);
  runDiff(verification);
  if (smallPictures(archive)) {
    drawSheet(archive);
    diffAgainstFixed(archive);
  }
  return 0;
}
