/*
 * Decides for each sprite whether its cell can show an image and at what size, and decodes that
 * image later on request. The constructor describes the sprites in chain order, so a link can copy
 * the result of its earlier target. A sprite with its own data passes storageProblem, which needs
 * only lengths, before its file is restored and given to drawingProblem. decode restores and
 * checks the file again, since no image data are kept, so the archive must outlive this object.
 */
#include "pictures/sheet_sprites.h"

#include <cstring>

#include "archive/archive_records.h"
#include "image/pcx_check.h"
#include "archive/restored_sprite.h"
#include "archive/palette_sources.h"
#include "archive/repeated_numbers.h"

namespace celbind {

namespace {

// The kinds the image library decodes: palette indices, and 24-bit colour.
// The check knows more kinds, which the library would refuse.
bool drawableKind(const PcxLayout& layout) {
  return layout.bitsPerPixel == 8 && (layout.planes == 1 || layout.planes == 3);
}

int64_t decodedBytes(const PcxLayout& layout) {
  // Widening the first factor keeps the product out of 32 bits. A colour image of 4096 by 4096
  // comes to exactly 64 MiB, which still passes the limit.
  return int64_t{layout.width} * layout.height * (layout.isEightBit() ? 1 : 4);
}

}  // namespace

// Stored data are either the whole file or the file less its 768-byte
// palette; any other length means the archive lost some of it.
const char* storageProblem(const SpriteEntry& entry, int32_t paletteSource) {
  const int64_t declared = entry.subheader.dataLength;
  if (declared <= 0) return "no data";
  if (entry.storedLength == declared) return nullptr;
  // For a declared length of 5000, 5000 stored bytes are complete, 4232 need a palette from
  // another sprite, and 4500 are cut short.
  if (entry.storedLength != declared - kPaletteSize) return "cut short";
  return paletteSource < 0 ? "no palette" : nullptr;
}

const char* drawingProblem(const std::vector<uint8_t>& file, PcxLayout& layout) {
  const PcxFault fault = checkPcx(file.data(), file.size(), layout);
  if (fault != PcxFault::kNone) return pcxFaultWords(fault);
  if (!drawableKind(layout)) return "unsupported";
  if (decodedBytes(layout) > kSheetMaxImageBytes) return "too large";
  return nullptr;
}

bool pictureOfFile(const std::vector<uint8_t>& file, const PcxLayout& layout, SpritePicture& picture) {
  if (!decodePcxImage(file.data(), file.size(), layout, picture.image)) return false;
  // Callers walk the rows by the layout's size, so an image decoded to another size would be read
  // out of bounds. On a false return `picture` may already be changed.
  if (picture.image.width != layout.width || picture.image.height != layout.height) return false;
  picture.indexed = layout.isEightBit();
  if (picture.indexed != (picture.image.depth == 8)) return false;
  if (picture.indexed) {
    std::memcpy(picture.palette.data(), file.data() + file.size() - kPcxPaletteBytes, kPcxPaletteBytes);
  }
  return true;
}

SheetSprites::SheetSprites(const ArchiveContents& archive)
    : archive_(archive), entries_(allSprites(archive)), paletteSources_(paletteSources(archive)) {
  sprites_.reserve(entries_.size());
  RepeatedNumbers numbers;
  for (const SpriteEntry& entry : entries_) {
    // describe looks up link targets in sprites_, so entries must be added in order, one at a
    // time.
    sprites_.push_back(describe(entry));
    sprites_.back().sameNumbersAs = numbers.firstWithSameNumbers(entry);
  }
}

std::vector<uint8_t> SheetSprites::graphicFile(int32_t number) const {
  // A sprite's number is also its index in entries_ and paletteSources_.
  const int32_t source = paletteSources_[static_cast<size_t>(number)];
  const SpriteEntry* carrier = source >= 0 ? &entries_[static_cast<size_t>(source)] : nullptr;
  // The flag is not read: both callers get here only for sprites that storageProblem has passed.
  bool paletteMissing = false;
  return restoreGraphicFile(archive_, entries_[static_cast<size_t>(number)], carrier, &paletteMissing);
}

SheetSprite SheetSprites::describe(const SpriteEntry& entry) const {
  const SpriteSubheader& sub = entry.subheader;
  SheetSprite sprite;
  sprite.number = entry.number;
  sprite.group = sub.group;
  sprite.image = sub.image;
  sprite.axisX = sub.axisX;
  sprite.axisY = sub.axisY;
  if (entry.isLinked()) {
    sprite.linkTarget = sub.linkIndex;
    const bool earlier = sub.linkIndex >= 0 && sub.linkIndex < entry.number;
    // Sprite 5 may link to 3, but not to 5, 7 or another link. The range test comes first because
    // it makes both lookups by linkIndex valid.
    if (!earlier || entries_[static_cast<size_t>(sub.linkIndex)].isLinked()) {
      sprite.problem = "bad link";
      return sprite;
    }
    // Only the picture's facts are copied; group, image number and axis stay the link's own.
    const SheetSprite& target = sprites_[static_cast<size_t>(sub.linkIndex)];
    sprite.shown = target.shown;
    sprite.width = target.width;
    sprite.height = target.height;
    sprite.problem = target.problem;
    return sprite;
  }
  if (const char* problem = storageProblem(entry, paletteSources_[static_cast<size_t>(entry.number)])) {
    sprite.problem = problem;
    return sprite;
  }
  const std::vector<uint8_t> file = graphicFile(entry.number);
  PcxLayout layout;
  if (const char* problem = drawingProblem(file, layout)) {
    sprite.problem = problem;
  } else {
    sprite.shown = true;
    sprite.width = layout.width;
    sprite.height = layout.height;
  }
  return sprite;
}

bool SheetSprites::decode(const SheetSprite& sprite, SpritePicture& picture) const {
  if (!sprite.shown) return false;
  // One step is enough, because describe refuses a link to a link.
  const int32_t number = sprite.linkTarget >= 0 ? sprite.linkTarget : sprite.number;
  const std::vector<uint8_t> file = graphicFile(number);
  PcxLayout layout;
  if (drawingProblem(file, layout) != nullptr) return false;
  // The cell was laid out for the size found earlier, so a different one now counts as a failure.
  if (layout.width != sprite.width || layout.height != sprite.height) return false;
  return pictureOfFile(file, layout, picture);
}

}  // namespace celbind
