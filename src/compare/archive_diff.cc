/*
 * Finds what differs between two parsed archives and hands each difference to the caller's
 * callback as one line of text, counting as it goes. The header fields come first, then one pass
 * over the matching, in which a negative number on one side means the sprite is missing there. The
 * matching must have been built from the same two archives, since its numbers index their sprite
 * lists. The finished counts feed the closing line.
 */
#include "compare/archive_diff.h"

#include "common/format.h"

namespace celbind {

namespace {

// int64_t is long on some systems and long long on others, while %lld wants exactly long long.
long long ll(int64_t value) { return static_cast<long long>(value); }

// Takes the raw byte, so a value other than 0 and 1 still prints, as its bare number.
std::string paletteTypeText(uint8_t type) {
  if (type == 0) return "0 (individual)";
  if (type == 1) return "1 (shared)";
  return format("%d", type);
}

void diffHeaders(const ArchiveContents& a, const ArchiveContents& b, const DiffLine& line, DiffCounts& counts) {
  const auto field = [&](const char* name, const std::string& before, const std::string& after) {
    if (before == after) return;
    ++counts.headerFields;
    line(format("header: %s %s -> %s", name, before.c_str(), after.c_str()));
  };
  field("imageCount", format("%d", a.header.imageCount), format("%d", b.header.imageCount));
  field("groupCount", format("%d", a.header.groupCount), format("%d", b.header.groupCount));
  field("paletteType", paletteTypeText(a.rawPaletteType), paletteTypeText(b.rawPaletteType));
}

// "sprite 12 (1,3)", or with another place in the new chain "sprite 12 -> 13 (1,3)".
std::string matchName(const ComparedArchive& olds, const SpriteMatch& match) {
  if (match.oldNumber == match.newNumber) return spriteName(olds, match.oldNumber);
  const SpriteSubheader& sub = olds.sprites[static_cast<size_t>(match.oldNumber)].entry.subheader;
  return format("sprite %d -> %d (%d,%d)", match.oldNumber, match.newNumber, sub.group, sub.image);
}

}  // namespace

ArchiveDiff diffArchives(const ComparedArchive& olds, const ComparedArchive& news, const SpriteMatching& matching,
                         const DiffLine& line, bool firstOnly) {
  ArchiveDiff diff;
  DiffCounts& counts = diff.counts;
  counts.oldSprites = static_cast<int64_t>(olds.sprites.size());
  counts.newSprites = static_cast<int64_t>(news.sprites.size());
  diffHeaders(olds.archive, news.archive, line, counts);
  for (const SpriteMatch& match : matching.matches) {
    // Looked at between sprites, so a header difference already stops the loop before the first
    // one, while a changed sprite still gives all its lines. The counts of changes are partial
    // after such a stop.
    if (firstOnly && counts.differ()) break;
    if (match.newNumber < 0) {
      ++counts.removed;
      line(spriteName(olds, match.oldNumber) + ": removed");
    } else if (match.oldNumber < 0) {
      ++counts.added;
      line(spriteName(news, match.newNumber) + ": added");
    } else {
      const SpriteDifferences differences =
          spriteDifferences(olds, match.oldNumber, news, match.newNumber, matching.newOfOld);
      if (differences.lines.empty()) continue;
      ++counts.changed;
      const std::string name = matchName(olds, match);
      for (const std::string& difference : differences.lines) line(name + ": " + difference);
      if (differences.seen) diff.seen.push_back(match);
    }
  }
  return diff;
}

std::string closingLine(const DiffCounts& counts) {
  if (!counts.differ()) return format("same: %lld sprites", ll(counts.oldSprites));
  std::string text = format("differ: %lld header %s, %lld %s changed, %lld added, %lld removed", ll(counts.headerFields),
                            counts.headerFields == 1 ? "field" : "fields", ll(counts.changed),
                            counts.changed == 1 ? "sprite" : "sprites", ll(counts.added), ll(counts.removed));
  // These totals take no singular: one sprite on each side reads "(1 sprites -> 1)".
  return text + format(" (%lld sprites -> %lld)", ll(counts.oldSprites), ll(counts.newSprites));
}

}  // namespace celbind
