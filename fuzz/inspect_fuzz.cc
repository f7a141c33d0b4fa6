// Feeds arbitrary bytes to everything celbind-inspect does with an archive
// in memory: the walk, verify, both listings, palette restoration and the
// rebuild script. Any crash, hang, leak or undefined behaviour is a bug.

#include <cstddef>
#include <cstdint>

#include "inspect/archive_extract.h"
#include "inspect/archive_listing.h"
#include "archive/archive_reader.h"
#include "inspect/archive_verifier.h"
#include "inspect/palette_sources.h"
#include "inspect/rebuild_script.h"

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
  return 0;
}
