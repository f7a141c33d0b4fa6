#ifndef CELBIND_INSPECT_REBUILD_SCRIPT_H_
#define CELBIND_INSPECT_REBUILD_SCRIPT_H_

// The answer script that celbind reads to rebuild an extracted archive:
// the archive's name (with its palette type), then per sprite the graphic
// file's name, group, image, X axis and Y axis, with a sprite options menu
// wherever the sprite's palette choice differs from the archive's default.
// A linked sprite names the file of the sprite it links to, so celbind
// links it again by name.

#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

constexpr char kRebuildScriptName[] = "rebuild.txt";
constexpr char kRebuiltArchiveName[] = "rebuilt.kpx";

// The name under which a sprite's image is extracted: as PCX, or as PNG.
std::string spriteFileName(int32_t spriteNumber);
std::string spritePngName(int32_t spriteNumber);

// Expects an archive whose links all point to earlier sprites with data.
std::string renderRebuildScript(const ArchiveContents& archive);

// The script in its parts, for writing it as the chain is walked: the
// archive's answers, then each sprite's in chain order.
std::string rebuildScriptHead(const ArchiveContents& archive);
// `writtenAsPng` (indexed by sprite number, shorter when the last ones were
// not) tells which sprites' files were written as PNG; null: none.
std::string rebuildScriptSprite(const ArchiveContents& archive, const SpriteEntry& sprite,
                                const std::vector<bool>* writtenAsPng = nullptr);

}  // namespace celbind

#endif  // CELBIND_INSPECT_REBUILD_SCRIPT_H_
