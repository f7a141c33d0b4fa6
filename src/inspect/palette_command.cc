/*
 * Writes the palette a sprite is shown in to a palette file. The sprite number and the output name
 * are checked before the archive is loaded, so a mistyped line costs no reading; then the palette
 * is looked up, the output is cleared for writing, and the file is written. Each refusal prints
 * one complaint and returns trouble.
 */
#include "inspect/palette_command.h"

#include "archive/archive_loading.h"
#include "common/command_line.h"
#include "common/format.h"
#include "common/output_file.h"
#include "palette/palette_file.h"
#include "palette/sprite_palette.h"

namespace celbind {

namespace {

// The file's own name without folder and extension: the palette's title.
std::string titleOf(const std::string& name) {
  const size_t folder = name.find_last_of("/\\");
  std::string base = folder == std::string::npos ? name : name.substr(folder + 1);
  const size_t dot = base.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

int refuse(std::ostream& err, const std::string& line) {
  err << "celbind-inspect: " << line << "\n";
  return kTrouble;
}

}  // namespace

int runPalette(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  const std::string& archiveName = line.operands[0];
  const std::string& name = line.operands[2];
  int64_t number = 0;
  if (!parseWholeNumber(line.operands[1], 999999999, number)) {
    err << kPaletteUsage;
    return kTrouble;
  }
  PaletteFileKind kind;
  if (!paletteFileKindOf(name, kind)) return refuse(err, unknownPaletteKindLine(name));
  ArchiveContents archive;
  if (!loadArchive(archiveName, archive, err)) return kTrouble;
  SpritePalette palette;
  std::string error;
  if (!spritePalette(archive, number, palette, error)) return refuse(err, error);
  const bool force = line.has("--force");
  // The refusal test runs first and stops the write when it fires; whichever of the two fails has
  // put its reason in `error`.
  if (outputRefused(archiveName, {name}, force, error) ||
      !writeOutput(name, writePaletteFile(kind, palette.colours, titleOf(name)), force, error)) {
    return refuse(err, error);
  }
  out << format("wrote %s (the palette of sprite %lld, stored with sprite %d)\n", name.c_str(),
                static_cast<long long>(number), palette.storedWith);
  return kDone;
}

}  // namespace celbind
