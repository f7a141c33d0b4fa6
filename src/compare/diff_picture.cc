/*
 * Draws one sheet with a band for each changed pair: the old sprite, the new one and a mask of the
 * changed positions. The writer is told the final width and height when it is opened, so the work
 * takes two passes: planPair decodes both sprites, measures them and keeps just the layout, then
 * drawPair decodes them again and paints the band. Decoded pictures are thus held for one pair at
 * a time. The mask's cell and its pixels both take their size from unionBox, which keeps the plan
 * and the drawing in step.
 */
#include "compare/diff_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/format.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "image/png_encoder.h"
#include "image/text_image.h"
#include "pictures/picture_file.h"
#include "pictures/sheet_layout.h"

namespace celbind {

namespace {

// Palette indices of the mask. Index 0 is the background because comparePixels takes index 0 as
// showing nothing; the other two get their colours in drawMask.
constexpr uint8_t kMaskNothing = 0;
constexpr uint8_t kMaskChanged = 1;
constexpr uint8_t kMaskAlike = 2;

// The box both pictures cover once placed on their axes, relative to the axis.
struct UnionBox {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  int64_t width() const { return right - left; }
  int64_t height() const { return bottom - top; }
};

// A sprite's left edge is minus its axisX, and right and bottom are exclusive. With axisX 40 and
// 42 and both images 80 wide, the sprites span -40..40 and -42..38, so the box runs from -42 to 40
// and is 82 wide.
UnionBox unionBox(const ShownSprite& a, const ShownSprite& b) {
  const auto leftOf = [](const ShownSprite& s) { return -int64_t{s.axisX}; };
  const auto topOf = [](const ShownSprite& s) { return -int64_t{s.axisY}; };
  UnionBox box;
  box.left = std::min(leftOf(a), leftOf(b));
  box.top = std::min(topOf(a), topOf(b));
  box.right = std::max(leftOf(a) + a.picture.image.width, leftOf(b) + b.picture.image.width);
  box.bottom = std::max(topOf(a) + a.picture.image.height, topOf(b) + b.picture.image.height);
  return box;
}

// A sprite that cannot be shown keeps the cell's default width and height and brings its problem
// text instead.
SheetSprite cellOf(const ComparedArchive& side, const ShownSprite& shown) {
  const SpriteEntry& entry = side.sprites[static_cast<size_t>(shown.number)].entry;
  SheetSprite cell;
  cell.number = shown.number;
  cell.group = entry.subheader.group;
  cell.image = entry.subheader.image;
  cell.axisX = shown.axisX;
  cell.axisY = shown.axisY;
  cell.linkTarget = entry.isLinked() ? entry.subheader.linkIndex : -1;
  cell.shown = shown.shown;
  cell.problem = shown.problem;
  if (shown.shown) {
    cell.width = shown.picture.image.width;
    cell.height = shown.picture.image.height;
  }
  return cell;
}

// The third cell: where the two differ, placed on the union's axis.
SheetSprite maskCellOf(const SheetSprite& after, const ShownSprite& a, const ShownSprite& b) {
  // Number, group and image come from the new sprite's cell; the link is cleared, and the size and
  // axis are replaced once the box is known to fit.
  SheetSprite cell = after;
  cell.linkTarget = -1;
  cell.shown = false;
  if (!a.shown || !b.shown) {
    cell.problem = "nothing to compare";
    return cell;
  }
  const UnionBox box = unionBox(a, b);
  // Small pictures can still span a huge box when their axes lie far apart: two images 10 wide
  // with axisX 30000 and -30000 need 60010 columns. Hence the limits are tested on the box, in 64
  // bits, before anything is narrowed.
  if (box.width() > kMaxPcxSide || box.height() > kMaxPcxSide ||
      box.width() * box.height() > kSheetMaxImageBytes) {
    cell.problem = "too large";
    return cell;
  }
  cell.shown = true;
  cell.width = static_cast<int32_t>(box.width());
  cell.height = static_cast<int32_t>(box.height());
  // Minus box.left is the larger of the two axisX values, itself an int16_t, so the cast loses
  // nothing: axes 40 and 42 give 42.
  cell.axisX = static_cast<int16_t>(-box.left);
  cell.axisY = static_cast<int16_t>(-box.top);
  return cell;
}

bool drawMask(const ShownSprite& a, const ShownSprite& b, SpritePicture& mask) {
  const UnionBox box = unionBox(a, b);
  if (!createIndexedImage(static_cast<int32_t>(box.width()), static_cast<int32_t>(box.height()), mask.image)) {
    return false;
  }
  // comparePixels reports no position where neither sprite shows a colour, so the background has
  // to be filled in first.
  for (int32_t y = 0; y < mask.image.height; ++y) std::memset(imageRow(mask.image, y), kMaskNothing, mask.image.width);
  comparePixels(a, b, [&](int64_t x, int64_t y, bool otherColour) {
    // Positions arrive relative to the axis; taking off the box's corner makes them row and
    // column, so x = -42 in a box starting at -42 is column 0.
    imageRow(mask.image, static_cast<int32_t>(y - box.top))[x - box.left] = otherColour ? kMaskChanged : kMaskAlike;
  });
  mask.indexed = true;
  mask.palette.fill(0);
  const auto setColour = [&mask](uint8_t index, Rgb colour) {
    mask.palette[3 * index] = colour.r;
    mask.palette[3 * index + 1] = colour.g;
    mask.palette[3 * index + 2] = colour.b;
  };
  setColour(kMaskChanged, diff_colours::kChanged);
  setColour(kMaskAlike, diff_colours::kAlike);
  return true;
}

// One changed sprite: its heading and its line of three cells.
struct PairPlan {
  SpriteMatch match;
  std::string heading;
  std::vector<SheetSprite> cells;  // old, new, the changes
  SheetRow row;
};

int32_t headingHeight() { return textLineHeight() + 4; }

// Gaps lie between cells, not after the last: three cells of width w take two margins, 3w and two
// gaps. A long heading can make the pair wider than its cells.
int32_t pairWidth(const PairPlan& pair) {
  const int32_t cells = static_cast<int32_t>(pair.cells.size());
  const int32_t line = 2 * kSheetMargin + cells * pair.row.cellWidth + (cells - 1) * kSheetCellGap;
  return std::max(line, textWidth(pair.heading) + 2 * kSheetMargin);
}

int32_t pairHeight(const PairPlan& pair) { return headingHeight() + pair.row.cellHeight; }

// Both numbers of the match must name a sprite; -1 on either side cannot be looked up.
PairPlan planPair(const ComparedArchive& olds, const ComparedArchive& news, const SpriteMatch& match) {
  const ShownSprite a = showSprite(olds, match.oldNumber);
  const ShownSprite b = showSprite(news, match.newNumber);
  PairPlan pair;
  pair.match = match;
  const SheetSprite before = cellOf(olds, a), after = cellOf(news, b);
  pair.cells = {before, after, maskCellOf(after, a, b)};
  pair.row = planSideBySide(pair.cells, kSheetDefaultScale);
  // The heading is still empty here, so the line of cells alone decides whether the pair is
  // planned again at scale 1.
  if (pairWidth(pair) >= kSheetWideAtDefault) pair.row = planSideBySide(pair.cells, 1);
  pair.heading = spriteName(olds, match.oldNumber) + ": old, new, changed pixels";
  if (pair.row.reduced) pair.heading += " (scale " + pair.row.scale.text() + ")";
  return pair;
}

SheetBand drawPair(const ComparedArchive& olds, const ComparedArchive& news, const PairPlan& pair, int32_t width) {
  SheetBand band(width, pairHeight(pair));
  band.text(kSheetMargin, 1, pair.heading, sheet_colours::kHeading, width - 2 * kSheetMargin);
  ShownSprite a = showSprite(olds, pair.match.oldNumber);
  ShownSprite b = showSprite(news, pair.match.newNumber);
  SpritePicture mask;
  // A copy, since drawMask can fail after the plan was made. The cell then shows a problem in the
  // space already set aside, and the band keeps its planned height.
  SheetSprite maskCell = pair.cells[2];
  if (maskCell.shown && !drawMask(a, b, mask)) {
    maskCell.shown = false;
    maskCell.problem = "too large";
  }
  const SpritePicture* pictures[] = {a.shown ? &a.picture : nullptr, b.shown ? &b.picture : nullptr,
                                     maskCell.shown ? &mask : nullptr};
  for (int32_t i = 0; i < 3; ++i) {
    const SheetSprite& cell = i == 2 ? maskCell : pair.cells[static_cast<size_t>(i)];
    drawCell(band, kSheetMargin + i * (pair.row.cellWidth + kSheetCellGap), headingHeight(), pair.row, cell,
             pictures[i]);
  }
  return band;
}

std::string baseName(const std::string& path) { return splitPath(path).last; }

}  // namespace

// `report` is filled after the file has been closed without error; on false it stays as the caller
// passed it.
bool writeDiffPicture(const ComparedArchive& olds, const ComparedArchive& news, const std::vector<SpriteMatch>& pairs,
                      const std::string& name, bool force, DiffPictureReport& report, std::string& error) {
  const int32_t titleHeight = kSheetMargin + textLineHeight() + kSheetMargin;
  std::vector<PairPlan> plans;
  int32_t height = titleHeight;
  int32_t width = 0;
  for (const SpriteMatch& match : pairs) {
    PairPlan pair = planPair(olds, news, match);
    // Stops at the first pair that does not fit, even if a later one would, so that the drawn
    // pairs are the first ones, as the title says. The margin counted here is the bottom edge.
    if (height + pairHeight(pair) + kSheetMargin > kSheetMaxPartHeight) break;
    height += pairHeight(pair) + kSheetCellGap;
    width = std::max(width, pairWidth(pair));
    plans.push_back(std::move(pair));
  }
  // The gap added after the last pair becomes the bottom margin. With a title of 30, pairs of 100
  // and 120, gap 8 and margin 10, the loop ends at 266 and this gives 268 = 30 + 100 + 8 + 120 +
  // 10.
  height += plans.empty() ? 0 : kSheetMargin - kSheetCellGap;
  const std::string title =
      plans.size() == pairs.size()
          ? format("%s -> %s: %zu changed %s", baseName(olds.name).c_str(),
                   baseName(news.name).c_str(), pairs.size(), pairs.size() == 1 ? "sprite" : "sprites")
          : format("%s -> %s: the first %zu of %zu changed sprites", baseName(olds.name).c_str(),
                   baseName(news.name).c_str(), plans.size(), pairs.size());
  width = std::min(std::max(width, textWidth(title) + 2 * kSheetMargin), kSheetMaxWidth);

  PictureFile writer(name);
  if (!writer.open(force, width, height, error)) return false;
  // The bands written from here on must add up to the height given to open: the title, the pairs
  // with gaps between them, then the margin.
  SheetBand titleBand(width, titleHeight);
  titleBand.text(kSheetMargin, kSheetMargin, title, sheet_colours::kText, width - 2 * kSheetMargin);
  if (!writer.writeBand(titleBand, error)) return false;
  const SheetBand gap(width, kSheetCellGap);
  for (size_t i = 0; i < plans.size(); ++i) {
    if (i > 0 && !writer.writeBand(gap, error)) return false;
    if (!writer.writeBand(drawPair(olds, news, plans[i], width), error)) return false;
  }
  if (!plans.empty() && !writer.writeBand(SheetBand(width, kSheetMargin), error)) return false;
  if (!writer.close(error)) return false;
  report.width = width;
  report.height = height;
  report.drawn = plans.size();
  return true;
}

}  // namespace celbind
