/*
 * Works out which frames an animation has and where they lie on a shared canvas. The members that
 * groupMembers picks go to planAnimation, which describes each from its sprite record and, where
 * that can be read, the PCX header of its data. A first pass over them finds how far the frames
 * reach around the axis, and a second turns that reach into positions. Nothing is kept between
 * calls.
 */
#include "pictures/anim_frames.h"

#include <algorithm>
#include <cstdint>

#include "common/coding.h"
#include "image/pcx_check.h"

namespace celbind {

namespace {

constexpr uint8_t kPcxManufacturer = 10;

// What a sprite's PCX header says, read from the first bytes of the data
// the frame shows.
struct HeaderSize {
  bool readable = false;
  bool eightBit = false;
  int32_t width = 0;
  int32_t height = 0;
};

// A link, data shorter than a header or a wrong first byte gives back the defaults, so `readable`
// and `eightBit` both stay false.
HeaderSize readHeader(const ArchiveContents& archive, const SpriteEntry& entry) {
  HeaderSize header;
  if (entry.isLinked() || entry.storedLength < static_cast<int64_t>(kPcxHeaderBytes)) return header;
  uint8_t head[kPcxHeaderBytes];
  archive.readStored(entry, 0, head, sizeof head);
  if (head[0] != kPcxManufacturer) return header;
  // Both corners belong to the image, hence the + 1: from 0 to 99 is 100 pixels. Corners the wrong
  // way round, such as 10 to 5, give -4, which the range check below turns down.
  const int32_t width = int32_t{decodeFixed16(head + 8)} - decodeFixed16(head + 4) + 1;
  const int32_t height = int32_t{decodeFixed16(head + 10)} - decodeFixed16(head + 6) + 1;
  header.readable = width >= 1 && height >= 1 && width <= kMaxPcxSide && height <= kMaxPcxSide;
  header.eightBit = head[3] == 8 && head[65] == 1;
  header.width = width;
  header.height = height;
  return header;
}

// The sprite whose data the frame shows: a linked sprite's target.
const SpriteEntry* dataOf(const std::vector<SpriteEntry>& entries, const SheetSprite& sprite) {
  // A sprite's number is its index in `entries`, so a link is followed by swapping one number for
  // the other.
  const int32_t number = sprite.linkTarget >= 0 ? sprite.linkTarget : sprite.number;
  if (number < 0 || number >= static_cast<int32_t>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(number)];
}

AnimFrame describeFrame(const ArchiveContents& archive, const std::vector<SpriteEntry>& entries,
                        const SheetSprite& sprite) {
  AnimFrame frame;
  frame.sprite = sprite;
  const SpriteEntry* data = dataOf(entries, sprite);
  // A bad link's target is not to be trusted for a size, so its header is not read and the frame
  // stays one pixel.
  const HeaderSize header = data != nullptr && sprite.problem != "bad link" ? readHeader(archive, *data) : HeaderSize();
  if (sprite.shown) {
    frame.width = sprite.width;
    frame.height = sprite.height;
    frame.drawable = header.eightBit;
    if (!frame.drawable) frame.problem = "not an 8-bit image";
  } else {
    frame.problem = sprite.problem == "unsupported" ? "not an 8-bit image" : sprite.problem;
    if (header.readable) {
      frame.width = header.width;
      frame.height = header.height;
    }
  }
  return frame;
}

}  // namespace

std::vector<SheetSprite> groupMembers(const std::vector<SheetSprite>& sprites, int16_t group, ImageRange range) {
  std::vector<SheetSprite> members;
  for (const SheetSprite& sprite : sprites) {
    if (sprite.group == group && sprite.image >= range.first && sprite.image <= range.last) {
      members.push_back(sprite);
    }
  }
  // The sort must be stable: images 2, 0, 2 become 0, 2, 2 with the earlier 2 still first.
  std::stable_sort(members.begin(), members.end(),
                   [](const SheetSprite& a, const SheetSprite& b) { return a.image < b.image; });
  return members;
}

AnimPlan planAnimation(const ArchiveContents& archive, const std::vector<SheetSprite>& members) {
  AnimPlan plan;
  // Without members the extremes below would keep their start values, and subtracting those
  // overflows.
  if (members.empty()) return plan;
  const std::vector<SpriteEntry> entries = allSprites(archive);
  // The frames' reach around the axis pixel: left of it and above it
  // (negative when a frame lies wholly right of or below it), and past it.
  int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
  // Widths 10 and 8 with axisX 3 and -2 give minX -3 and maxX 10, so the canvas is 15 wide and the
  // frames start at 1 and 6.
  for (const SheetSprite& sprite : members) {
    AnimFrame frame = describeFrame(archive, entries, sprite);
    minX = std::min<int64_t>(minX, -int64_t{sprite.axisX});
    minY = std::min<int64_t>(minY, -int64_t{sprite.axisY});
    maxX = std::max<int64_t>(maxX, int64_t{frame.width} - sprite.axisX);
    maxY = std::max<int64_t>(maxY, int64_t{frame.height} - sprite.axisY);
    plan.frames.push_back(std::move(frame));
  }
  plan.width = maxX - minX + 2 * kAnimMargin;
  plan.height = maxY - minY + 2 * kAnimMargin;
  for (AnimFrame& frame : plan.frames) {
    frame.left = static_cast<int32_t>(-int64_t{frame.sprite.axisX} - minX + kAnimMargin);
    frame.top = static_cast<int32_t>(-int64_t{frame.sprite.axisY} - minY + kAnimMargin);
  }
  return plan;
}

}  // namespace celbind
