#include "inspect/rebuild_script.h"

#include "common/format.h"
#include "archive/palette_sources.h"

namespace celbind {

namespace {

// Answers to the menus of celbind's dialogue.
constexpr char kOpenOptions[] = "#\n";
constexpr char kPaletteEntry[] = "1\n";
constexpr char kChooseIndividual[] = "1\n";
constexpr char kChooseSharedOrPrevious[] = "2\n";

bool isSharedArchive(const ArchiveContents& archive) {
  return archive.signatureFound && archive.header.paletteType == PaletteType::Shared;
}

// What celbind sets before any menu answer: a shared archive declares every
// sprite after the first to use the previous sprite's palette.
uint8_t defaultSamePalette(const ArchiveContents& archive, const SpriteEntry& sprite) {
  return isSharedArchive(archive) && sprite.number > 0 ? 1 : 0;
}

// A sprite after the first that declares the previous palette but kept its
// own bytes whole is rebuilt with its own palette, since declaring the
// previous one would cut its last 768 bytes; unless its data are a PCX file
// without palette, which celbind always stores whole.
uint8_t samePaletteToRebuild(const ArchiveContents& archive, const SpriteEntry& sprite) {
  const bool keptWhole = !sprite.isLinked() && !sprite.lacksPalette();
  if (sprite.number > 0 && keptWhole && !storedWithoutPaletteTrailer(archive, sprite)) return 0;
  return sprite.subheader.samePalette;
}

std::string spriteComment(const SpriteEntry& sprite) {
  if (sprite.isLinked()) {
    return format("; sprite %d, linked to sprite %d\n", sprite.number, sprite.subheader.linkIndex);
  }
  if (sprite.lacksPalette()) return format("; sprite %d, stored without its palette\n", sprite.number);
  return format("; sprite %d\n", sprite.number);
}

}  // namespace

std::string rebuildScriptHead(const ArchiveContents& archive) {
  std::string text;
  text += "; Answers for celbind that rebuild the sprites extracted beside this file.\n";
  text += format("; Run celbind in this folder with this file as its input: it writes %s.\n", kRebuiltArchiveName);
  if (isSharedArchive(archive)) {
    text += std::string(kOpenOptions) + kPaletteEntry + kChooseSharedOrPrevious;
  }
  text += std::string(kRebuiltArchiveName) + "\n";
  return text;
}

std::string rebuildScriptSprite(const ArchiveContents& archive, const SpriteEntry& sprite,
                                const std::vector<bool>* writtenAsPng) {
  const SpriteSubheader& sub = sprite.subheader;
  std::string text = spriteComment(sprite);
  const uint8_t samePalette = samePaletteToRebuild(archive, sprite);
  if (samePalette != defaultSamePalette(archive, sprite)) {
    text += std::string(kOpenOptions) + kPaletteEntry + (samePalette ? kChooseSharedOrPrevious : kChooseIndividual);
  }
  const int32_t fileOwner = sprite.isLinked() ? sub.linkIndex : sprite.number;
  const bool png = writtenAsPng != nullptr && fileOwner >= 0 &&
                   static_cast<size_t>(fileOwner) < writtenAsPng->size() &&
                   (*writtenAsPng)[static_cast<size_t>(fileOwner)];
  text += (png ? spritePngName(fileOwner) : spriteFileName(fileOwner)) + "\n";
  text += format("%d\n%d\n%d\n%d\n", sub.group, sub.image, sub.axisX, sub.axisY);
  return text;
}

std::string spriteFileName(int32_t spriteNumber) { return format("sprite-%04d.pcx", spriteNumber); }

std::string spritePngName(int32_t spriteNumber) { return format("sprite-%04d.png", spriteNumber); }

std::string renderRebuildScript(const ArchiveContents& archive) {
  std::string text = rebuildScriptHead(archive);
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) text += rebuildScriptSprite(archive, sprite);
  return text;
}

}  // namespace celbind
