/*
 * Pairs the sprites of two archives, working from summaries. summariseSprites walks one archive in
 * chain order and remembers the last palette it met; matchSprites takes two such lists and pairs
 * them by position or by merging sorted keys. It then turns the pairs into newOfOld, a table
 * indexed by old chain number, which relies on summaries standing at the index of their number.
 */
#include "compare/sprite_matching.h"

#include <algorithm>
#include <tuple>

#include "archive/palette_sources.h"

namespace celbind {

namespace {

// A sprite's place among those of its group and image, for matching by numbers.
struct NumberKey {
  uint16_t group = 0;
  uint16_t image = 0;
  int32_t occurrence = 0;
  int32_t number = 0;

  bool operator<(const NumberKey& o) const {
    return std::tie(group, image, occurrence) < std::tie(o.group, o.image, o.occurrence);
  }
  bool sameNumbers(const NumberKey& o) const {
    return group == o.group && image == o.image && occurrence == o.occurrence;
  }
};

std::vector<NumberKey> numberKeys(const std::vector<SummarisedSprite>& sprites) {
  std::vector<NumberKey> keys;
  keys.reserve(sprites.size());
  for (const SummarisedSprite& sprite : sprites) {
    const SpriteSubheader& sub = sprite.entry.subheader;
    keys.push_back({static_cast<uint16_t>(sub.group), static_cast<uint16_t>(sub.image), 0, sprite.entry.number});
  }
  // Chain order within the same numbers gives each its occurrence.
  std::stable_sort(keys.begin(), keys.end());
  // If sprites 0 and 2 are both (0,0) and sprite 1 is (5,0), the keys end up as sprite 0 with
  // occurrence 0, sprite 2 with occurrence 1, then sprite 1 with occurrence 0. Numbering them this
  // way keeps the list sorted.
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].group == keys[i - 1].group && keys[i].image == keys[i - 1].image) {
      keys[i].occurrence = keys[i - 1].occurrence + 1;
    }
  }
  return keys;
}

void matchByPlace(size_t olds, size_t news, SpriteMatching& matching) {
  // With 3 old and 5 new sprites, 0 to 2 are paired and 3 and 4 come out as added.
  for (size_t i = 0; i < std::max(olds, news); ++i) {
    const int32_t number = static_cast<int32_t>(i);
    matching.matches.push_back({i < olds ? number : -1, i < news ? number : -1});
  }
}

void matchByNumbers(const std::vector<SummarisedSprite>& olds, const std::vector<SummarisedSprite>& news,
                    SpriteMatching& matching) {
  const std::vector<NumberKey> oldKeys = numberKeys(olds);
  const std::vector<NumberKey> newKeys = numberKeys(news);
  size_t o = 0, n = 0;
  while (o < oldKeys.size() || n < newKeys.size()) {
    // A merge of two sorted lists: the smaller key has no partner, and equal keys pair up. The end
    // tests stand first so that no key is read past its list. Two old sprites (0,0) against three
    // new ones give two pairs and one added.
    if (n == newKeys.size() || (o < oldKeys.size() && oldKeys[o] < newKeys[n])) {
      matching.matches.push_back({oldKeys[o++].number, -1});
    } else if (o == oldKeys.size() || newKeys[n] < oldKeys[o]) {
      matching.matches.push_back({-1, newKeys[n++].number});
    } else {
      matching.matches.push_back({oldKeys[o++].number, newKeys[n++].number});
    }
  }
}

}  // namespace

std::vector<SummarisedSprite> summariseSprites(const ArchiveContents& archive) {
  std::vector<SummarisedSprite> sprites;
  int32_t carrier = -1;
  uint64_t carrierHash = 0;
  SpriteWalk walk(archive);
  SpriteEntry entry;
  while (walk.next(entry)) {
    SummarisedSprite sprite;
    sprite.entry = entry;
    sprite.storedHash = storedDataHash(archive, entry);
    // Done before the source is recorded, so a sprite with a palette names itself. If sprites 1
    // and 3 of 0..4 carry one, the sources are -1, 1, 1, 3, 3.
    if (carriesPalette(archive, entry)) {
      carrier = entry.number;
      carrierHash = storedPaletteHash(archive, entry);
    }
    sprite.paletteSource = carrier;
    sprite.paletteHash = carrier >= 0 ? carrierHash : 0;
    sprites.push_back(sprite);
  }
  return sprites;
}

SpriteMatching matchSprites(const std::vector<SummarisedSprite>& olds, const std::vector<SummarisedSprite>& news,
                            MatchBy by) {
  SpriteMatching matching;
  if (by == MatchBy::Place) {
    matchByPlace(olds.size(), news.size(), matching);
  } else {
    matchByNumbers(olds, news, matching);
  }
  matching.newOfOld.assign(olds.size(), -1);
  for (const SpriteMatch& match : matching.matches) {
    // Added sprites have no old number and so no slot; removed ones write the -1 that is already
    // there.
    if (match.oldNumber >= 0) matching.newOfOld[static_cast<size_t>(match.oldNumber)] = match.newNumber;
  }
  return matching;
}

}  // namespace celbind
