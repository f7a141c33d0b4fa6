#include "pictures/sheet_picture.h"

#include <algorithm>

#include "common/format.h"
#include "image/text_image.h"

namespace celbind {

using namespace sheet_colours;

// The cast comes first so that the whole product is computed in size_t. Rows follow each other
// without padding, which row() and at() rely on.
SheetBand::SheetBand(int32_t width, int32_t height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3) {
  fill(0, 0, width, height, kBackground);
}

void SheetBand::fill(int32_t x, int32_t y, int32_t width, int32_t height, Rgb colour) {
  // With x = -3 and width = 10 the columns filled are 0 to 6. A rectangle wholly outside gets an
  // end at or before its start, and the loops write nothing.
  const int32_t left = std::max(x, 0), right = std::min(x + width, width_);
  const int32_t top = std::max(y, 0), bottom = std::min(y + height, height_);
  for (int32_t row = top; row < bottom; ++row) {
    uint8_t* p = at(left, row);
    for (int32_t column = left; column < right; ++column, p += 3) {
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

void SheetBand::put(int32_t x, int32_t y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = at(x, y);
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

void SheetBand::text(int32_t x, int32_t y, const std::string& text, Rgb colour, int32_t maxWidth) {
  const TextMask mask = renderText(text);
  const int32_t width = std::min(mask.width, maxWidth);
  for (int32_t row = 0; row < mask.height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      // The cut at maxWidth shortens only the loop; the mask's rows are still mask.width apart.
      if (mask.covered[static_cast<size_t>(row) * mask.width + column]) put(x + column, y + row, colour);
    }
  }
}

namespace {

// For each sheet pixel of an image's span, the sprite pixel shown there,
// or -1 where the reduction skips past the image's edge.
std::vector<int32_t> sourceIndices(const CellScale& scale, int32_t reach, int32_t axis, int32_t spanStart,
                                   int32_t spanEnd, int32_t size) {
  std::vector<int32_t> indices;
  // The lower bound of 0 keeps a reversed span from turning into a huge size_t.
  indices.reserve(static_cast<size_t>(std::max(spanEnd - spanStart, 0)));
  for (int32_t d = spanStart; d < spanEnd; ++d) {
    // reach - axis is where the image starts within the row's reach. With reach 20 and axis 5 it
    // starts at 15, so source 18 is image pixel 3 and source 14 gives -1. The -1 stays in the
    // list, so that a position in it still equals the distance from spanStart.
    const int64_t pixel = scale.source(d) - (int64_t{reach} - axis);
    indices.push_back(pixel >= 0 && pixel < size ? static_cast<int32_t>(pixel) : -1);
  }
  return indices;
}

Rgb checker(int32_t x, int32_t y) {
  // At y = 0, x = 7 gives 0 (light) and x = 8 gives 1 (dark); at 8, 8 the sum is 2, light again.
  // Coordinates count from the image's corner, so each image starts with a light square.
  return ((x / kCheckerSquare + y / kCheckerSquare) % 2 == 0) ? kCheckLight : kCheckDark;
}

// The image's rectangle inside the cell, in sheet pixels from the cell's
// content origin (where the row's reach begins).
struct ImageSpan {
  int32_t left, right, top, bottom;
};

ImageSpan imageSpan(const SheetRow& row, const SheetSprite& sprite) {
  const CellScale& s = row.scale;
  const int64_t x0 = int64_t{row.reachLeft} - sprite.axisX, y0 = int64_t{row.reachTop} - sprite.axisY;
  // The two edges are scaled, not the size, so they are rounded on the same grid as the rest of
  // the row. An image whose edges both scale to 14 would vanish; the lines below widen it to
  // 14..15.
  ImageSpan span{s.span(x0), s.span(x0 + sprite.width), s.span(y0), s.span(y0 + sprite.height)};
  span.right = std::max(span.right, span.left + 1);
  span.bottom = std::max(span.bottom, span.top + 1);
  return span;
}

void drawImage(SheetBand& band, int32_t originX, int32_t originY, const SheetRow& row,
               const SheetSprite& sprite, const SpritePicture& picture, const ImageSpan& span) {
  const std::vector<int32_t> columns =
      sourceIndices(row.scale, row.reachLeft, sprite.axisX, span.left, span.right, sprite.width);
  const std::vector<int32_t> rows =
      sourceIndices(row.scale, row.reachTop, sprite.axisY, span.top, span.bottom, sprite.height);
  // Only colour images need this buffer; indexed ones are read straight from the decoded rows.
  std::vector<uint8_t> rgbRow(picture.indexed ? 0 : static_cast<size_t>(sprite.width) * 3);
  int32_t loadedRow = -1;
  for (size_t r = 0; r < rows.size(); ++r) {
    const int32_t sourceRow = rows[r];
    if (sourceRow < 0) continue;
    const int32_t y = originY + span.top + static_cast<int32_t>(r);
    // Neighbouring sheet rows can show the same source row, which is then copied only once.
    if (!picture.indexed && sourceRow != loadedRow) {
      copyRgbRow(picture.image, sourceRow, rgbRow.data());
      loadedRow = sourceRow;
    }
    for (size_t c = 0; c < columns.size(); ++c) {
      const int32_t sourceColumn = columns[c];
      if (sourceColumn < 0) continue;
      const int32_t x = originX + span.left + static_cast<int32_t>(c);
      if (picture.indexed) {
        const uint8_t index = picture.image.rows[sourceRow][sourceColumn];
        // Entries are 3 bytes each: index 2 starts at byte 6, and index 255 ends at byte 767, the
        // palette's last.
        const uint8_t* entry = picture.palette.data() + 3 * index;
        band.put(x, y,
                 index == 0 ? checker(static_cast<int32_t>(c), static_cast<int32_t>(r))
                            : Rgb{entry[0], entry[1], entry[2]});
      } else {
        const uint8_t* p = rgbRow.data() + 3 * sourceColumn;
        band.put(x, y, Rgb{p[0], p[1], p[2]});
      }
    }
  }
}

void drawFrame(SheetBand& band, int32_t originX, int32_t originY, const ImageSpan& span) {
  // The frame lies just outside the image and hides none of its pixels. For a span of 10..20,
  // where 20 is already past the image, the sides are at 9 and 20 and the top is 12 pixels long.
  const int32_t left = originX + span.left - 1, right = originX + span.right;
  const int32_t top = originY + span.top - 1, bottom = originY + span.bottom;
  band.fill(left, top, right - left + 1, 1, kFrame);
  band.fill(left, bottom, right - left + 1, 1, kFrame);
  band.fill(left, top, 1, bottom - top + 1, kFrame);
  band.fill(right, top, 1, bottom - top + 1, kFrame);
}

void drawCross(SheetBand& band, int32_t cellX, int32_t cellY, const SheetRow& row) {
  // Half the axis block moves the cross from the block's corner to its middle; a block of 1 adds
  // nothing, a block of 3 adds 1.
  const int32_t centreX = cellX + row.anchorX + row.axisBlock() / 2;
  const int32_t centreY = cellY + row.anchorY + row.axisBlock() / 2;
  const int32_t radius = row.crossRadius();
  // A dark edge keeps the mark visible over any colour of the image.
  band.fill(centreX - radius - 1, centreY - 1, 2 * radius + 3, 3, kCrossEdge);
  band.fill(centreX - 1, centreY - radius - 1, 3, 2 * radius + 3, kCrossEdge);
  // Both arms come after both edges, or the second edge would cut through the first arm. With
  // radius 4 an arm is 9 pixels long and its edge 11 by 3.
  band.fill(centreX - radius, centreY, 2 * radius + 1, 1, kCross);
  band.fill(centreX, centreY - radius, 1, 2 * radius + 1, kCross);
}

}  // namespace

void drawCell(SheetBand& band, int32_t x, int32_t y, const SheetRow& row, const SheetSprite& sprite,
              const SpritePicture* picture) {
  band.fill(x, y, row.cellWidth, row.cellHeight, kCell);
  const int32_t lineHeight = textLineHeight();
  const int32_t textRoom = row.cellWidth - 2 * kSheetCellPad;
  if (picture != nullptr) {
    // Stepping back from the anchor by the scaled reach gives the content origin that the image
    // span is measured from.
    const int32_t originX = x + row.anchorX - row.scale.span(row.reachLeft);
    const int32_t originY = y + row.anchorY - row.scale.span(row.reachTop);
    const ImageSpan span = imageSpan(row, sprite);
    drawImage(band, originX, originY, row, sprite, *picture, span);
    drawFrame(band, originX, originY, span);
    drawCross(band, x, y, row);
  } else {
    band.text(x + kSheetCellPad, y + kSheetCellPad, kCannotShow, kTrouble, textRoom);
    band.text(x + kSheetCellPad, y + 2 * kSheetCellPad + lineHeight, sprite.problem, kTrouble, textRoom);
  }
  band.text(x + kSheetCellPad, y + row.labelY, cellLabel(sprite), sprite.sameNumbersAs >= 0 ? kWarning : kText,
            textRoom);
  // describe sets linkTarget before it checks the link, so a bad link with a target number of 0 or
  // more still gets this line.
  if (sprite.linkTarget >= 0) {
    band.text(x + kSheetCellPad, y + row.labelY + lineHeight + 2, linkLabel(sprite), kLink, textRoom);
  }
}

std::string rowHeading(const SheetRow& row, const GroupNames* names) {
  std::string heading = shownGroup(names, row.group);
  if (row.reduced) heading += " (scale " + row.scale.text() + ")";
  return heading;
}

}  // namespace celbind
