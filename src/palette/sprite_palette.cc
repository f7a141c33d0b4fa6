/*
 * Finds the colours a sprite is shown in by rebuilding its graphic file and copying the palette
 * off the end. A link is followed first, then the data's length is checked, and the sprite is
 * joined with the one that carries its palette. The first step that fails puts its reason in
 * `problem` and leaves `palette` untouched.
 */
#include "palette/sprite_palette.h"

#include <algorithm>

#include "archive/archive_records.h"
#include "archive/palette_sources.h"
#include "archive/restored_sprite.h"
#include "common/format.h"
#include "image/pcx_check.h"

namespace celbind {

namespace {

bool failWith(std::string& problem, const std::string& text) {
  problem = text;
  return false;
}

// Stored data are the whole graphic file or the file less its palette; any
// other length means the archive lost some of it.
bool storedInFull(const SpriteEntry& sprite) {
  const int64_t declared = sprite.subheader.dataLength;
  return declared > 0 && (sprite.storedLength == declared || sprite.storedLength == declared - kPaletteSize);
}

}  // namespace

bool spritePalette(const ArchiveContents& archive, int64_t number, SpritePalette& palette, std::string& problem) {
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  if (number < 0 || number >= static_cast<int64_t>(sprites.size())) {
    return failWith(problem, format("no sprite %lld: the archive holds %zu", static_cast<long long>(number),
                                    sprites.size()));
  }
  const SpriteEntry* shown = &sprites[static_cast<size_t>(number)];
  if (shown->isLinked()) {
    const int32_t target = shown->subheader.linkIndex;
    // The range is tested before the target is looked up. Requiring an earlier sprite that is not
    // itself a link rules out loops and chains, so following one link is enough.
    if (target < 0 || target >= shown->number || sprites[static_cast<size_t>(target)].isLinked()) {
      return failWith(problem, format("sprite %lld links to no earlier sprite with data",
                                      static_cast<long long>(number)));
    }
    // From here on the messages name the link's target, not the number asked for.
    shown = &sprites[static_cast<size_t>(target)];
  }
  if (!storedInFull(*shown)) {
    return failWith(problem, format("sprite %d has lost some of its data", shown->number));
  }
  const int32_t source = paletteSources(archive)[static_cast<size_t>(shown->number)];
  // No source is not yet a failure, since a sprite stored whole needs no carrier; `paletteMissing`
  // tells whether one was needed.
  const SpriteEntry* carrier = source >= 0 ? &sprites[static_cast<size_t>(source)] : nullptr;
  bool paletteMissing = false;
  const std::vector<uint8_t> file = restoreGraphicFile(archive, *shown, carrier, &paletteMissing);
  if (paletteMissing) {
    return failWith(problem, format("sprite %d uses the previous palette, but no earlier sprite stored one",
                                    shown->number));
  }
  PcxLayout layout;
  if (checkPcx(file.data(), file.size(), layout) != PcxFault::kNone) {
    return failWith(problem, format("sprite %d is damaged: its PCX data do not read", shown->number));
  }
  if (!layout.isEightBit()) {
    return failWith(problem, format("sprite %d is not an 8-bit image: it has no palette", shown->number));
  }
  // Reached only once the file has read as an 8-bit PCX, the kind that ends in its palette.
  std::copy(file.end() - kPcxPaletteBytes, file.end(), palette.colours.begin());
  // Data stored whole hold their own palette, whatever the subheader's
  // "same palette as the previous sprite" says: it is the one shown.
  palette.storedWith = shown->lacksPalette() ? source : shown->number;
  return true;
}

}  // namespace celbind
