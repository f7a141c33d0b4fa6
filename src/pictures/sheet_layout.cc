/*
 * Turns a list of sprite sizes and axes into pixel positions for a sheet of labelled cells. The
 * sprites are grouped into rows, and each row gets the largest scale at which its cell fits, found
 * by retrying the sizing at smaller and smaller scales. The rows are then wrapped into lines, and
 * those are stacked into parts of limited height. Line positions are filled in only by that last
 * step, so it has to run on the finished list of lines. The side-by-side plan uses the same cell
 * sizing but skips the sorting, wrapping and parts.
 */
#include "pictures/sheet_layout.h"

#include <algorithm>

#include "common/format.h"
#include "image/text_image.h"

namespace celbind {

namespace {

// Extents around the axis, in sprite pixels. The axis pixel itself always
// counts, so a cell shows it even where no image reaches it.
struct Reach {
  int64_t left = 0, right = 1, top = 0, bottom = 1;

  // An axis outside the image still counts: with axisX -4 and width 30 the row reaches 34 to the
  // right, while left keeps its floor of 0.
  void include(const SheetSprite& s) {
    left = std::max<int64_t>(left, s.axisX);
    right = std::max<int64_t>(right, int64_t{s.width} - s.axisX);
    top = std::max<int64_t>(top, s.axisY);
    bottom = std::max<int64_t>(bottom, int64_t{s.height} - s.axisY);
  }
};

// What a row's cells must hold besides the images: their labels, and the
// two lines of a cell that cannot show its sprite.
struct RowText {
  int32_t labelWidth = 0;
  int32_t labelLines = 1;
  bool anyUnshown = false;
  int32_t messageWidth = 0;
};

RowText rowText(const std::vector<SheetSprite>& sprites, const SheetRow& row) {
  RowText text;
  for (int32_t index : row.members) {
    const SheetSprite& s = sprites[static_cast<size_t>(index)];
    text.labelWidth = std::max(text.labelWidth, textWidth(cellLabel(s)));
    // One linked sprite gives the whole row two label lines, since all cells of a row share one
    // height.
    if (s.linkTarget >= 0) {
      text.labelLines = 2;
      text.labelWidth = std::max(text.labelWidth, textWidth(linkLabel(s)));
    }
    if (!s.shown) {
      text.anyUnshown = true;
      text.messageWidth = std::max({text.messageWidth, textWidth(kCannotShow), textWidth(s.problem)});
    }
  }
  return text;
}

// Sizes the row's cells at `scale`. Returns false when a cell would not fit
// a line of the sheet or a band.
bool sizeCells(SheetRow& row, const Reach& reach, const RowText& text, const CellScale& scale) {
  const int32_t lineHeight = textLineHeight();
  // Set before anything is measured, because crossRadius() reads it. A failed attempt therefore
  // leaves its scale behind, and the next attempt overwrites it.
  row.scale = scale;
  // Border kept around the images on each side: at scale 2 it is 3 + 2 + 2 = 7.
  const int32_t inner = row.crossRadius() + 2;
  // A reduced scale can round a small extent down to 0, so at least one pixel is kept.
  const int64_t spanX = std::max(scale.span(reach.left + reach.right), 1);
  const int64_t spanY = std::max(scale.span(reach.top + reach.bottom), 1);
  int64_t contentWidth = spanX + 2 * inner;
  int64_t contentHeight = spanY + 2 * inner;
  // Message widths and heights do not scale, so they set a minimum size for the content area.
  if (text.anyUnshown) {
    contentWidth = std::max<int64_t>(contentWidth, text.messageWidth + 2 * kSheetCellPad);
    contentHeight = std::max<int64_t>(contentHeight, 2 * lineHeight + 3 * kSheetCellPad);
  }
  const int64_t width = std::max<int64_t>(contentWidth, text.labelWidth + 2 * kSheetCellPad);
  const int64_t height = contentHeight + text.labelLines * (lineHeight + 2) + kSheetCellPad;
  // Checked in 64 bits before the results are narrowed into the row.
  if (width > kSheetMaxWidth - 2 * kSheetMargin || height > kSheetMaxCellHeight) return false;
  row.reachLeft = static_cast<int32_t>(reach.left);
  row.reachTop = static_cast<int32_t>(reach.top);
  row.cellWidth = static_cast<int32_t>(width);
  row.cellHeight = static_cast<int32_t>(height);
  // The images' extent is centred in the cell, then the axis lies its scaled left reach further
  // in. With a cell of 34, an extent of 20 and a reach of 3 at scale 2 that gives 7 + 6 = 13.
  row.anchorX = static_cast<int32_t>((width - spanX) / 2) + scale.span(reach.left);
  row.anchorY = static_cast<int32_t>((contentHeight - spanY) / 2) + scale.span(reach.top);
  row.labelY = static_cast<int32_t>(contentHeight) + 2;
  // n cells need only n - 1 gaps, so one gap is added to the usable width before dividing: (8176 +
  // 6) / (3014 + 6) gives 2 cells.
  row.cellsPerLine =
      std::max<int32_t>(1, (kSheetMaxWidth - 2 * kSheetMargin + kSheetCellGap) / (row.cellWidth + kSheetCellGap));
  return true;
}

// Sprites that are not shown are left out, so a row without images keeps the single axis pixel as
// its extent.
Reach reachOf(const std::vector<SheetSprite>& sprites, const SheetRow& row) {
  Reach reach;
  for (int32_t index : row.members) {
    const SheetSprite& s = sprites[static_cast<size_t>(index)];
    if (s.shown) reach.include(s);
  }
  return reach;
}

// The largest scale, from `scale` down through 1 and then through 1/2,
// 1/3, ..., at which the row's cells fit.
void fitRow(const std::vector<SheetSprite>& sprites, SheetRow& row, int32_t scale) {
  const Reach reach = reachOf(sprites, row);
  const RowText text = rowText(sprites, row);
  for (int32_t up = scale; up >= 1; --up) {
    if (sizeCells(row, reach, text, CellScale{up, 1})) {
      row.reduced = up != scale;
      return;
    }
  }
  row.reduced = true;
  // Each step down shrinks the images; the labels alone always fit.
  for (int32_t down = 2;; ++down) {
    if (sizeCells(row, reach, text, CellScale{1, down})) return;
  }
}

std::vector<SheetRow> groupRows(const std::vector<SheetSprite>& sprites) {
  std::vector<int32_t> order(sprites.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  // A stable sort keeps sprites with equal group and image in input order. Groups are signed, so
  // negative ones come first.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const SheetSprite& x = sprites[static_cast<size_t>(a)];
    const SheetSprite& y = sprites[static_cast<size_t>(b)];
    return x.group != y.group ? x.group < y.group : x.image < y.image;
  });
  std::vector<SheetRow> rows;
  for (int32_t index : order) {
    const SheetSprite& s = sprites[static_cast<size_t>(index)];
    if (rows.empty() || rows.back().group != s.group) {
      rows.emplace_back();
      rows.back().group = s.group;
    }
    // Members are positions in `sprites`, not sprite numbers.
    rows.back().members.push_back(index);
  }
  return rows;
}

int32_t lineWidth(const SheetRow& row, int32_t cells) {
  return 2 * kSheetMargin + cells * row.cellWidth + (cells - 1) * kSheetCellGap;
}

SheetPlan layOut(const std::vector<SheetSprite>& sprites, int32_t scale) {
  SheetPlan plan;
  plan.scale = scale;
  plan.rows = groupRows(sprites);
  const int32_t lineHeight = textLineHeight();
  const int32_t headingHeight = lineHeight + 4;
  plan.titleHeight = kSheetMargin + lineHeight + kSheetMargin;
  // With no sprites the width stays at the two margins.
  plan.width = 2 * kSheetMargin;
  for (size_t r = 0; r < plan.rows.size(); ++r) {
    SheetRow& row = plan.rows[r];
    fitRow(sprites, row, scale);
    const int32_t count = static_cast<int32_t>(row.members.size());
    // Each step takes up to cellsPerLine members, and the last line takes what is left. The y
    // positions stay 0 until splitParts() runs.
    for (int32_t first = 0; first < count; first += row.cellsPerLine) {
      SheetLine line;
      line.row = static_cast<int32_t>(r);
      line.firstMember = first;
      line.cellCount = std::min(row.cellsPerLine, count - first);
      line.heading = first == 0;
      line.height = (line.heading ? headingHeight : 0) + row.cellHeight;
      plan.width = std::max(plan.width, lineWidth(row, line.cellCount));
      plan.lines.push_back(line);
    }
  }
  return plan;
}

// Cuts the lines into parts, each under its own title.
void splitParts(SheetPlan& plan) {
  // Must equal the heading height layOut() added to line.height, or the cells would not fill the
  // rest of their line.
  const int32_t headingHeight = textLineHeight() + 4;
  SheetPart part;
  int32_t y = plan.titleHeight;
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    SheetLine& line = plan.lines[i];
    // The lineCount test makes each part take at least one line, so no empty part is pushed before
    // a tall line.
    if (part.lineCount > 0 && y + line.height + kSheetMargin > kSheetMaxPartHeight) {
      // y already includes the gap after the last line, which is replaced by the bottom margin.
      part.height = y - kSheetCellGap + kSheetMargin;
      plan.parts.push_back(part);
      part = SheetPart{static_cast<int32_t>(i), 0, 0};
      y = plan.titleHeight;
    }
    line.y = y;
    line.cellsY = y + (line.heading ? headingHeight : 0);
    y += line.height + kSheetCellGap;
    ++part.lineCount;
  }
  // Without lines there is still one part, holding just the title.
  part.height = part.lineCount > 0 ? y - kSheetCellGap + kSheetMargin : plan.titleHeight;
  plan.parts.push_back(part);
}

}  // namespace

std::string CellScale::text() const { return down == 1 ? format("%d", up) : format("1/%d", down); }

int32_t SheetRow::imageX(const SheetSprite& s) const {
  // Scales the distance from the row's left edge, not the axis itself. For a shown member that
  // distance is never negative, so a reduced scale rounds down for each image alike. With anchorX
  // 13, reachLeft 3 and axisX -2 at scale 2 the image starts at 13 - 6 + 10 = 17.
  return anchorX - scale.span(reachLeft) + scale.span(int64_t{reachLeft} - s.axisX);
}

int32_t SheetRow::imageY(const SheetSprite& s) const {
  return anchorY - scale.span(reachTop) + scale.span(int64_t{reachTop} - s.axisY);
}

int32_t SheetRow::crossRadius() const { return 3 + axisBlock(); }

int32_t SheetPlan::cellLeft(const SheetRow& row, int32_t position) const {
  // The position counts within the line, so it restarts at 0 on a wrapped line.
  return kSheetMargin + position * (row.cellWidth + kSheetCellGap);
}

std::string cellLabel(const SheetSprite& sprite) { return format("%d,%d", sprite.group, sprite.image); }

std::string linkLabel(const SheetSprite& sprite) { return format("-> %d", sprite.linkTarget); }

SheetRow planSideBySide(const std::vector<SheetSprite>& sprites, int32_t scale) {
  SheetRow row;
  for (size_t i = 0; i < sprites.size(); ++i) row.members.push_back(static_cast<int32_t>(i));
  if (!sprites.empty()) row.group = sprites.front().group;
  const Reach reach = reachOf(sprites, row);
  const RowText text = rowText(sprites, row);
  const int32_t cells = static_cast<int32_t>(sprites.size());
  const auto fits = [&](const CellScale& cellScale) {
    // sizeCells() must come first, since cellsPerLine is only updated when it succeeds.
    return sizeCells(row, reach, text, cellScale) && row.cellsPerLine >= cells;
  };
  for (int32_t up = scale; up >= 1; --up) {
    if (fits(CellScale{up, 1})) {
      row.reduced = up != scale;
      return row;
    }
  }
  row.reduced = true;
  // Each step down shrinks the images; a few cells of labels always fit.
  for (int32_t down = 2;; ++down) {
    if (fits(CellScale{1, down})) return row;
  }
}

SheetPlan planSheet(const std::vector<SheetSprite>& sprites, int32_t scale) {
  SheetPlan plan;
  if (scale == 0) {
    plan = layOut(sprites, kSheetDefaultScale);
    // The width depends on the scale, so the default is tried first and the whole layout is redone
    // at 1 if it comes out too wide.
    if (plan.width >= kSheetWideAtDefault) plan = layOut(sprites, 1);
  } else {
    plan = layOut(sprites, scale);
  }
  splitParts(plan);
  return plan;
}

}  // namespace celbind
