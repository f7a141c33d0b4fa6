/*
 * Turns a matched pair of sprites into report lines, cheap comparisons first. spriteDifferences
 * judges numbers, axis, link and palette source from the summaries, and decodes pictures when
 * sameGraphicFile cannot settle from lengths and hashes that they are equal. Decoding goes through
 * showSprite, which follows a link to its data and restores the palette in force; comparePixels
 * then lays the two results over each other. Links and palette sources are numbers within one
 * archive, so they are translated through newOfOld before they are compared.
 */
#include "compare/sprite_difference.h"

#include "archive/restored_sprite.h"
#include "common/format.h"
#include "image/pcx_check.h"

namespace celbind {

namespace {

long long ll(int64_t value) { return static_cast<long long>(value); }

// Indexes by chain number without a check, so -1 has to be ruled out before the call.
const SummarisedSprite& at(const ComparedArchive& side, int32_t number) {
  return side.sprites[static_cast<size_t>(number)];
}

// The range is tested before the target is looked up. The target must not be linked itself, so
// following a link takes one step and cannot loop: sprite 5 may link to an unlinked 3, but not to
// 5 or 7.
bool linksToEarlier(const ComparedArchive& side, const SpriteEntry& entry) {
  const int32_t target = entry.subheader.linkIndex;
  return target >= 0 && target < entry.number && !at(side, target).entry.isLinked();
}

// The sprite whose data a sprite shows: a sound link's target, or itself.
int32_t drawnSprite(const ComparedArchive& side, int32_t number) {
  const SpriteEntry& entry = at(side, number).entry;
  // A bad link gives back the sprite itself, still marked as linked, and sameGraphicFile
  // recognises it by that.
  return entry.isLinked() && linksToEarlier(side, entry) ? entry.subheader.linkIndex : number;
}

// The sprite whose palette the picture has: the drawn data's own when they
// were stored whole, else the one in force; -1 for none.
int32_t paletteFrom(const ComparedArchive& side, int32_t number) {
  const int32_t drawn = drawnSprite(side, number);
  const SummarisedSprite& sprite = at(side, drawn);
  // The source is taken at the drawn sprite's place in the chain, not at the link's: if sprite 7
  // links to 4, and 4 lacks a palette and has source 2, the answer is 2 whatever palette applies
  // at 7.
  return sprite.entry.lacksPalette() ? sprite.paletteSource : drawn;
}

// Whether an old sprite named by a link or as a palette source stands for
// the new sprite named in the same place (-1 on both sides: none).
bool sameSprite(int32_t oldNumber, int32_t newNumber, const std::vector<int32_t>& newOfOld) {
  if (oldNumber < 0) return newNumber < 0;
  // A removed sprite has -1 in newOfOld, which would equal a newNumber of -1 that means none; the
  // second test keeps the two apart. When a sprite was inserted in front, old 3 may stand as new
  // 4, and a link to old 3 then equals a link to new 4.
  return newOfOld[static_cast<size_t>(oldNumber)] == newNumber && newNumber >= 0;
}

std::string linkText(const ComparedArchive& side, int32_t number) {
  const SpriteEntry& entry = at(side, number).entry;
  if (!entry.isLinked()) return "none";
  const int32_t target = entry.subheader.linkIndex;
  // Links point back in the chain, so the sprite's own number or a later one is reported as no
  // such sprite.
  if (target < 0 || target >= entry.number) return format("sprite %d (no such sprite)", target);
  return spriteName(side, target);
}

int32_t linkTarget(const ComparedArchive& side, int32_t number) {
  const SpriteEntry& entry = at(side, number).entry;
  return entry.isLinked() ? entry.subheader.linkIndex : -1;
}

std::string paletteText(const ComparedArchive& side, int32_t number) {
  const int32_t source = paletteFrom(side, number);
  if (source == number) return "own";
  if (source < 0) return "none";
  return spriteName(side, source);
}

std::string storedText(const SummarisedSprite& sprite) {
  if (sprite.entry.isLinked()) return "nothing (linked)";
  return format("%lld bytes xxh3 %016llx", ll(sprite.entry.storedLength),
                static_cast<unsigned long long>(sprite.storedHash));
}

bool sameStoredBytes(const SummarisedSprite& a, const SummarisedSprite& b) {
  // Linked sprites store nothing, so two of them count as alike here whatever they link to; a
  // change of target shows in the link line.
  if (a.entry.isLinked() || b.entry.isLinked()) return a.entry.isLinked() == b.entry.isLinked();
  return a.entry.storedLength == b.entry.storedLength && a.storedHash == b.storedHash;
}

// Whether both sprites' graphic files, restored with the palette in force,
// are the same bytes: then so are their pictures, and nothing is decoded.
bool sameGraphicFile(const ComparedArchive& olds, int32_t oldNumber, const ComparedArchive& news,
                     int32_t newNumber) {
  // False does not say that the pictures differ, just that they have to be decoded: the same
  // pixels encoded in another way end up there.
  const SummarisedSprite& a = at(olds, drawnSprite(olds, oldNumber));
  const SummarisedSprite& b = at(news, drawnSprite(news, newNumber));
  if (a.entry.isLinked() || b.entry.isLinked()) return false;  // a bad link: let the pictures say
  if (a.entry.subheader.dataLength != b.entry.subheader.dataLength || !sameStoredBytes(a, b)) return false;
  if (!a.entry.lacksPalette()) return true;
  // Equal bytes without a palette can still show other colours, so the palettes in force must
  // match too. Presence is compared apart from the hash, as a hash of 0 also stands for no
  // palette.
  return (a.paletteSource >= 0) == (b.paletteSource >= 0) && a.paletteHash == b.paletteHash;
}

std::string sizeText(const ShownSprite& sprite) {
  if (!sprite.shown) return "cannot show (" + sprite.problem + ")";
  const DecodedImage& image = sprite.picture.image;
  return format("%dx%d", image.width, image.height) + (sprite.picture.indexed ? "" : " (24-bit)");
}

// A position's pixel and colour: outside the image, as at index 0.
struct Sample {
  // Bit 24 keeps colours apart from indices: 24-bit 0x000005 becomes 0x1000005 and not index 5,
  // and black becomes 0x1000000 and not the 0 of an empty position.
  int32_t pixel = 0;    // the index; 24-bit: the colour with bit 24 set
  int32_t colour = -1;  // 0xRRGGBB, -1 where nothing shows
};

class PictureSampler {
 public:
  // Keeps a reference, so the sprite must outlive the sampler. Sizing rgb_ calls width(), which
  // reads sprite_; that works because sprite_ is declared, and so initialised, first.
  explicit PictureSampler(const ShownSprite& sprite)
      : sprite_(sprite), rgb_(sprite.picture.indexed ? 0 : static_cast<size_t>(width()) * 3) {}

  int32_t width() const { return sprite_.picture.image.width; }
  int32_t height() const { return sprite_.picture.image.height; }
  int64_t left() const { return -int64_t{sprite_.axisX}; }
  int64_t top() const { return -int64_t{sprite_.axisY}; }
  bool covers(int64_t x, int64_t y) const {
    return x >= left() && y >= top() && x < left() + width() && y < top() + height();
  }

  // At a position relative to the axis.
  Sample at(int64_t x, int64_t y) {
    if (!covers(x, y)) return {};
    // With axisX 40 the left edge is -40, so x = -38 is column 2.
    const int32_t column = static_cast<int32_t>(x - left()), row = static_cast<int32_t>(y - top());
    const SpritePicture& picture = sprite_.picture;
    if (picture.indexed) {
      const uint8_t index = picture.image.rows[row][column];
      if (index == 0) return {};
      const uint8_t* entry = picture.palette.data() + 3 * index;
      return {index, (entry[0] << 16) | (entry[1] << 8) | entry[2]};
    }
    // The unpacked row is kept until another is asked for, so scan row by row; walking down the
    // columns would unpack a whole row for each pixel.
    if (row != loadedRow_) {
      copyRgbRow(picture.image, row, rgb_.data());
      loadedRow_ = row;
    }
    const uint8_t* p = rgb_.data() + 3 * column;
    const int32_t colour = (p[0] << 16) | (p[1] << 8) | p[2];
    return {colour | (1 << 24), colour};
  }

 private:
  const ShownSprite& sprite_;
  std::vector<uint8_t> rgb_;
  int32_t loadedRow_ = -1;
};

// The two counts are independent. A changed palette entry gives the same index in another colour,
// and two indices with equal palette entries give other pixels in the same colour.
void comparePosition(const Sample& a, const Sample& b, int64_t x, int64_t y, PixelComparison& result,
                     const DrawnPosition& drawn) {
  if (a.colour < 0 && b.colour < 0) return;
  ++result.drawn;
  if (a.pixel != b.pixel) ++result.otherPixels;
  const bool otherColour = a.colour != b.colour;
  if (otherColour) ++result.otherColours;
  if (drawn) drawn(x, y, otherColour);
}

std::string pictureLine(const ShownSprite& before, const ShownSprite& after, const PixelComparison& pixels) {
  // Called when at least one count is not zero, so no other pixels means other colours. That
  // happens with indexed pictures alone, since a 24-bit pixel contains its colour.
  if (pixels.otherPixels == 0) {
    return format("same pixels, other colours: %lld of %lld pixels show another colour", ll(pixels.otherColours),
                  ll(pixels.drawn));
  }
  std::string line = format("pixels %s -> %s: %lld of %lld differ", sizeText(before).c_str(),
                            sizeText(after).c_str(), ll(pixels.otherPixels), ll(pixels.drawn));
  if (pixels.otherColours == 0) line += ", each showing the same colour";
  return line;
}

}  // namespace

std::string spriteName(const ComparedArchive& side, int32_t number) {
  const SpriteSubheader& sub = at(side, number).entry.subheader;
  return format("sprite %d (%d,%d)", number, sub.group, sub.image);
}

ShownSprite showSprite(const ComparedArchive& side, int32_t number) {
  ShownSprite shown;
  const SpriteEntry& entry = at(side, number).entry;
  shown.number = number;
  // The axis is the sprite's own even when it is linked; just the picture comes from the link's
  // target. It is set before the checks, so a sprite that cannot be shown still has its number and
  // axis.
  shown.axisX = entry.subheader.axisX;
  shown.axisY = entry.subheader.axisY;
  // Must come before drawnSprite, which would answer a bad link with the sprite itself, and that
  // one has no data to restore.
  if (entry.isLinked() && !linksToEarlier(side, entry)) {
    shown.problem = "bad link";
    return shown;
  }
  const SummarisedSprite& drawn = at(side, drawnSprite(side, number));
  if (const char* problem = storageProblem(drawn.entry, drawn.paletteSource)) {
    shown.problem = problem;
    return shown;
  }
  const SpriteEntry* carrier =
      drawn.paletteSource >= 0 ? &at(side, drawn.paletteSource).entry : nullptr;
  bool paletteMissing = false;
  const std::vector<uint8_t> file = restoreGraphicFile(side.archive, drawn.entry, carrier, &paletteMissing);
  PcxLayout layout;
  // drawingProblem is given the layout first and pictureOfFile afterwards, so the two cannot
  // change places.
  if (const char* problem = drawingProblem(file, layout)) {
    shown.problem = problem;
  } else if (!pictureOfFile(file, layout, shown.picture)) {
    shown.problem = "bad data";
  } else {
    shown.shown = true;
  }
  return shown;
}

PixelComparison comparePixels(const ShownSprite& before, const ShownSprite& after, const DrawnPosition& drawn) {
  // The first pass covers the whole old picture, the second what the new one has outside it, so no
  // position counts twice. Two 4x4 pictures with axisX 0 and 1 give 16 positions, then the 4 at x
  // = -1. `drawn` therefore does not get its positions in row order overall.
  PixelComparison result;
  PictureSampler a(before), b(after);
  for (int64_t y = a.top(); y < a.top() + a.height(); ++y) {
    for (int64_t x = a.left(); x < a.left() + a.width(); ++x) {
      comparePosition(a.at(x, y), b.at(x, y), x, y, result, drawn);
    }
  }
  for (int64_t y = b.top(); y < b.top() + b.height(); ++y) {
    for (int64_t x = b.left(); x < b.left() + b.width(); ++x) {
      if (!a.covers(x, y)) comparePosition(Sample{}, b.at(x, y), x, y, result, drawn);
    }
  }
  return result;
}

SpriteDifferences spriteDifferences(const ComparedArchive& olds, int32_t oldNumber, const ComparedArchive& news,
                                    int32_t newNumber, const std::vector<int32_t>& newOfOld) {
  SpriteDifferences result;
  std::vector<std::string>& lines = result.lines;
  const SummarisedSprite& before = at(olds, oldNumber);
  const SummarisedSprite& after = at(news, newNumber);
  const SpriteSubheader& a = before.entry.subheader;
  const SpriteSubheader& b = after.entry.subheader;
  if (a.group != b.group || a.image != b.image) {
    lines.push_back(format("group,image %d,%d -> %d,%d", a.group, a.image, b.group, b.image));
  }
  if (a.axisX != b.axisX || a.axisY != b.axisY) {
    lines.push_back(format("axis %d,%d -> %d,%d", a.axisX, a.axisY, b.axisX, b.axisY));
    result.seen = true;
  }
  // linkTarget gives -1 for an unlinked sprite, and a negative link index would look the same to
  // sameSprite, so being linked is compared first.
  if (before.entry.isLinked() != after.entry.isLinked() ||
      !sameSprite(linkTarget(olds, oldNumber), linkTarget(news, newNumber), newOfOld)) {
    lines.push_back("link " + linkText(olds, oldNumber) + " -> " + linkText(news, newNumber));
  }
  if (!sameSprite(paletteFrom(olds, oldNumber), paletteFrom(news, newNumber), newOfOld)) {
    lines.push_back("palette " + paletteText(olds, oldNumber) + " -> " + paletteText(news, newNumber));
  }
  bool samePicture = true;
  bool shownAlike = true;  // "same picture" means one that shows
  // Equal files are not decoded even when the axes differ: the axis line already tells of the move
  // and has set `seen`.
  if (!sameGraphicFile(olds, oldNumber, news, newNumber)) {
    const ShownSprite shownBefore = showSprite(olds, oldNumber);
    const ShownSprite shownAfter = showSprite(news, newNumber);
    if (shownBefore.shown && shownAfter.shown) {
      const PixelComparison pixels = comparePixels(shownBefore, shownAfter);
      samePicture = pixels.otherPixels == 0 && pixels.otherColours == 0;
      if (!samePicture) lines.push_back(pictureLine(shownBefore, shownAfter, pixels));
    } else {
      // Two sprites that fail for the same reason count as unchanged: no line is added and `seen`
      // is left alone.
      samePicture = shownBefore.shown == shownAfter.shown && shownBefore.problem == shownAfter.problem;
      shownAlike = false;
      if (!samePicture) lines.push_back("picture " + sizeText(shownBefore) + " -> " + sizeText(shownAfter));
    }
    result.seen = result.seen || !samePicture;
  }
  // This compares the sprites themselves, not what they link to. A link replaced by its own copy
  // of the data keeps its picture and reads "same picture, other bytes: nothing (linked) -> ...".
  if (!sameStoredBytes(before, after)) {
    lines.push_back(std::string(samePicture && shownAlike ? "same picture, other bytes: " : "stored ") + storedText(before) +
                    " -> " + storedText(after));
  }
  return result;
}

}  // namespace celbind
