#ifndef CELBIND_PICTURES_SHEET_SPRITES_H_
#define CELBIND_PICTURES_SHEET_SPRITES_H_

// The contact sheet's view of an archive's sprites: what each cell shows
// and, when a cell is drawn, the decoded image with its palette. Sprite
// data reach the sheet only through here, and PCX data only through the
// checked decoder.

#include <array>
#include <cstdint>
#include <vector>

#include "archive/archive_reader.h"
#include "image/pcx_image.h"
#include "pictures/sheet_layout.h"

namespace celbind {

// No decoded image may take more than this (4 bytes per pixel counted for
// true colour, as the library may store it so).
inline constexpr int64_t kSheetMaxImageBytes = int64_t{64} << 20;

struct SpritePicture {
  DecodedImage image;
  bool indexed = false;                   // 8-bit: palette indices
  std::array<uint8_t, 768> palette = {};  // for indexed images, exact 8-bit colours
};

// Why a sprite stored with data cannot give back its whole graphic file
// ("no data", "cut short", "no palette"), or null. `paletteSource` is the
// sprite whose palette applies (see paletteSources), -1 for none.
const char* storageProblem(const SpriteEntry& entry, int32_t paletteSource);

// Why a graphic file cannot be drawn (the PCX check's words, "unsupported",
// "too large"), or null with its `layout` for pictureOfFile.
const char* drawingProblem(const std::vector<uint8_t>& file, PcxLayout& layout);

// Decodes a graphic file drawingProblem passed, with the palette it ends
// with for an 8-bit image. False when it cannot be decoded after all.
bool pictureOfFile(const std::vector<uint8_t>& file, const PcxLayout& layout, SpritePicture& picture);

class SheetSprites {
 public:
  // Looks at every sprite of the chain (a full check of each PCX file, no
  // decoding) to know its cell. Keeps a few numbers per sprite, never its
  // data.
  explicit SheetSprites(const ArchiveContents& archive);

  const std::vector<SheetSprite>& sprites() const { return sprites_; }

  // Decodes the image `sprite`'s cell shows (for a linked sprite, its
  // target's). Returns false when it cannot be decoded after all.
  bool decode(const SheetSprite& sprite, SpritePicture& picture) const;

 private:
  // The one place the sheet takes a sprite's bytes from the archive: its
  // graphic file with the palette that applies to it.
  std::vector<uint8_t> graphicFile(int32_t number) const;
  SheetSprite describe(const SpriteEntry& entry) const;

  const ArchiveContents& archive_;
  // The chain's sprites, looked up by number for links and palettes.
  std::vector<SpriteEntry> entries_;
  std::vector<int32_t> paletteSources_;
  std::vector<SheetSprite> sprites_;
};

}  // namespace celbind

#endif  // CELBIND_PICTURES_SHEET_SPRITES_H_
