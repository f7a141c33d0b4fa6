#ifndef CELBIND_COMPARE_SPRITE_MATCHING_H_
#define CELBIND_COMPARE_SPRITE_MATCHING_H_

// Which sprite of one archive stands for which of another when the two are
// compared: the same place in the chain, or the same group and image. Each
// archive is first summarised in one walk (a few numbers a sprite, its
// stored bytes hashed as they are read), so that comparing needs no more
// than the summaries until two pictures have to be decoded.

#include <cstdint>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

struct SummarisedSprite {
  SpriteEntry entry;
  uint64_t storedHash = 0;    // XXH3 of the stored bytes
  int32_t paletteSource = -1;  // the sprite whose palette applies (see paletteSources)
  uint64_t paletteHash = 0;    // XXH3 of that sprite's palette, 0 without one
};

std::vector<SummarisedSprite> summariseSprites(const ArchiveContents& archive);

enum class MatchBy { Place, Numbers };

// A sprite of the old archive and the one of the new that stands for it;
// -1 on the side where it is missing (added or removed).
struct SpriteMatch {
  int32_t oldNumber = -1;
  int32_t newNumber = -1;
};

struct SpriteMatching {
  // In the order of the report: by place, the chain's; by numbers, group
  // and image ascending (sprites of the same numbers in chain order).
  std::vector<SpriteMatch> matches;
  std::vector<int32_t> newOfOld;  // for each old sprite, its match in the new archive or -1
};

// By numbers, the n-th sprite of a group and image in the old chain
// matches the n-th of the same numbers in the new.
SpriteMatching matchSprites(const std::vector<SummarisedSprite>& olds, const std::vector<SummarisedSprite>& news,
                            MatchBy by);

}  // namespace celbind

#endif  // CELBIND_COMPARE_SPRITE_MATCHING_H_
