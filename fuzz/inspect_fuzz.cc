// Feeds arbitrary bytes to everything celbind-inspect does with an archive:
// the walk, verify, both listings, palette restoration, the rebuild script
// and the contact sheet (layout, PCX check and decode of every sprite,
// drawing and PNG encoding). Any crash, hang, leak or undefined behaviour is
// a bug.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "archive/archive_reader.h"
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

void drawSheet(const uint8_t* data, size_t size, const celbind::ArchiveContents& archive) {
  using namespace celbind;
  const SheetSprites sprites(archive);
  const SheetPlan plan = planSheet(sprites.sprites(), 1);
  int64_t pixels = 0;
  for (const SheetPart& part : plan.parts) pixels += int64_t{plan.width} * part.height;
  if (pixels > kMaxFuzzSheetPixels) return;
  const std::string archivePath = scratchFolder() + "/in.kpx";
  FILE* file = std::fopen(archivePath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  std::ostringstream out, err;
  const int status =
      runInspect({"sheet", "--force", "--scale", "1", archivePath, scratchFolder() + "/out.png"}, out, err);
  // Every archive that can be read gets its sheet.
  if (status != 0) std::abort();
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
  drawSheet(data, size, archive);
  return 0;
}
