#include "archive/palette_sources.h"

#include <gtest/gtest.h>

#include <vector>

#include "archive/archive_fixture.h"
#include "testing/pcx_codec.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patternBytes;

// Only sprites that stored their own palette whole, longer than 768 bytes,
// hand it on; the others point back to the one before them that did.
TEST(PaletteSourcesTest, FindsThePaletteThatAppliesToEachSprite) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(1000));            // 0: carries its own
  builder.addWithoutPalette(0, 1, patternBytes(1000));   // 1: uses 0's
  builder.addWhole(0, 2, patternBytes(900));             // 2: carries its own
  builder.addLinked(0, 3, 0);                            // 3: linked
  builder.addWhole(0, 4, patternBytes(768));             // 4: all palette, none handed on
  builder.addWhole(0, 5, patternBytes(900), 1);          // 5: whole, yet declares the previous one
  builder.addWithoutPalette(0, 6, patternBytes(900));    // 6: uses 2's
  const ArchiveContents archive = parseArchive(builder.finished());
  EXPECT_EQ(paletteSources(archive), (std::vector<int32_t>{0, 0, 2, 2, 2, 2, 2}));
}

TEST(PaletteSourcesTest, FirstSpriteCarriesItsPaletteWhateverItDeclares) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(1000), 1);
  builder.addWithoutPalette(0, 1, patternBytes(1000));
  EXPECT_EQ(paletteSources(parseArchive(builder.finished())), (std::vector<int32_t>{0, 0}));
}

TEST(PaletteSourcesTest, NoPaletteBeforeTheFirstCarrier) {
  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(300));
  builder.addWithoutPalette(0, 1, patternBytes(1000));
  EXPECT_EQ(paletteSources(parseArchive(builder.finished())), (std::vector<int32_t>{-1, -1}));
}

// A 24-bit file (or any PCX kind but 8-bit) ends in image data: it never
// lends its last 768 bytes to a later sprite, even stored whole with
// samePalette 0. An 8-bit file and data that are no PCX file at all do.
TEST(PaletteSourcesTest, PcxFilesWithoutPaletteAreNeverASource) {
  fixture::PcxImage colour = fixture::makeImage(40, 20, 24);
  for (size_t i = 0; i < colour.pixels.size(); ++i) colour.pixels[i] = static_cast<uint8_t>(i % 191);
  const std::vector<uint8_t> colourFile = fixture::encodePcx(colour);
  fixture::PcxImage nibbles = fixture::makeKindImage(600, 4, 4, 1);
  for (size_t i = 0; i < nibbles.pixels.size(); ++i) nibbles.pixels[i] = static_cast<uint8_t>(i % 16);
  const std::vector<uint8_t> nibbleFile = fixture::encodePcx(nibbles);
  ASSERT_GT(colourFile.size(), 768u);
  ASSERT_GT(nibbleFile.size(), 768u);

  ArchiveBuilder builder;
  builder.addWhole(0, 0, patternBytes(1000));           // 0: carries its own
  builder.addWhole(0, 1, colourFile);                   // 1: 24-bit, no palette
  builder.addWithoutPalette(0, 2, patternBytes(900));   // 2: uses 0's
  builder.addWhole(0, 3, nibbleFile, 1);                // 3: 4-bit, declares the previous
  builder.addWhole(0, 4, nibbleFile);                   // 4: 4-bit, own bytes
  builder.addWithoutPalette(0, 5, patternBytes(900));   // 5: still 0's
  const ArchiveContents archive = parseArchive(builder.finished());
  EXPECT_EQ(paletteSources(archive), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));
  const std::vector<SpriteEntry> sprites = allSprites(archive);
  EXPECT_TRUE(storedWithoutPaletteTrailer(archive, sprites[1]));
  EXPECT_FALSE(storedWithoutPaletteTrailer(archive, sprites[0]));

  // Sprite 0 of such a kind leaves nothing: later sprites have no source.
  ArchiveBuilder first;
  first.addWhole(0, 0, colourFile);
  first.addWithoutPalette(0, 1, patternBytes(900));
  EXPECT_EQ(paletteSources(parseArchive(first.finished())), (std::vector<int32_t>{-1, -1}));
}

}  // namespace
}  // namespace celbind
