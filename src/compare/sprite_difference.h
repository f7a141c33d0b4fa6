#ifndef CELBIND_COMPARE_SPRITE_DIFFERENCE_H_
#define CELBIND_COMPARE_SPRITE_DIFFERENCE_H_

// How one sprite of an old archive differs from the sprite of a new archive
// matched with it: its numbers, axis, link, the palette in force, its stored
// bytes and the picture it shows (decoded pixels and the colours they show,
// compared aligned on the axis, as a game places them).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_reader.h"
#include "compare/sprite_matching.h"
#include "pictures/sheet_sprites.h"

namespace celbind {

// One archive of the two, with its summary.
struct ComparedArchive {
  const ArchiveContents& archive;
  const std::vector<SummarisedSprite>& sprites;
  const std::string& name;  // as given on the command line
};

// What a sprite shows: the picture of its data (a linked sprite's target's)
// with the palette that applies, or why it cannot show one, in the contact
// sheet's words.
struct ShownSprite {
  int32_t number = 0;
  int16_t axisX = 0;
  int16_t axisY = 0;
  bool shown = false;
  std::string problem;
  SpritePicture picture;
};

ShownSprite showSprite(const ComparedArchive& side, int32_t number);

// Two pictures placed on their axes and compared position by position;
// outside its image a sprite shows nothing, as at index 0.
struct PixelComparison {
  int64_t drawn = 0;          // positions where either shows a colour
  int64_t otherPixels = 0;    // where the decoded pixels differ (indices, or colours for 24-bit)
  int64_t otherColours = 0;   // where the colours shown differ
};

// `drawn` gets each position where either shows a colour, relative to the
// axis, and whether the colours there differ.
using DrawnPosition = std::function<void(int64_t x, int64_t y, bool otherColour)>;
PixelComparison comparePixels(const ShownSprite& before, const ShownSprite& after,
                              const DrawnPosition& drawn = nullptr);

struct SpriteDifferences {
  // "axis 40,96 -> 42,96": each a difference with both values, in a fixed order.
  std::vector<std::string> lines;
  // What a picture of the two would show: their axes or pictures differ.
  bool seen = false;
};

// `newOfOld` tells which new sprite stands for each old one, so that links
// and palette sources are judged by the sprites they name.
SpriteDifferences spriteDifferences(const ComparedArchive& olds, int32_t oldNumber, const ComparedArchive& news,
                                    int32_t newNumber, const std::vector<int32_t>& newOfOld);

// "sprite 12 (1,3)".
std::string spriteName(const ComparedArchive& side, int32_t number);

}  // namespace celbind

#endif  // CELBIND_COMPARE_SPRITE_DIFFERENCE_H_
