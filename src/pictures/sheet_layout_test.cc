/*
 * Checks the layout through planSheet() alone, using sprites made up of sizes and axes, with no
 * image data. Some tests compare against literal figures, others check rules that must hold for
 * every line, row or part, such as staying within the sheet limits. The literals depend on the
 * spacing constants and the font size, so changing either means working them out again.
 */
#include "pictures/sheet_layout.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

// Builds a shown, unlinked sprite; tests that need a link set it afterwards.
SheetSprite sprite(int32_t number, int16_t group, int16_t image, int32_t width, int32_t height, int16_t axisX = 0,
                   int16_t axisY = 0) {
  SheetSprite s;
  s.number = number;
  s.group = group;
  s.image = image;
  s.shown = true;
  s.width = width;
  s.height = height;
  s.axisX = axisX;
  s.axisY = axisY;
  return s;
}

TEST(SheetLayoutTest, RowsByGroupThenImageWithArchiveOrderBreakingTies) {
  const std::vector<SheetSprite> sprites = {sprite(0, 5, 1, 4, 4), sprite(1, -2, 0, 4, 4), sprite(2, 5, 0, 4, 4),
                                            sprite(3, 5, 1, 4, 4), sprite(4, 0, 9, 4, 4)};
  const SheetPlan plan = planSheet(sprites, 1);
  ASSERT_EQ(plan.rows.size(), 3u);
  EXPECT_EQ(plan.rows[0].group, -2);
  EXPECT_EQ(plan.rows[1].group, 0);
  EXPECT_EQ(plan.rows[2].group, 5);
  // Sprite 2 has image 0 and goes first; 0 and 3 share group 5 and image 1, so they keep their
  // input order.
  EXPECT_EQ(plan.rows[2].members, (std::vector<int32_t>{2, 0, 3}));
}

TEST(SheetLayoutTest, EveryImageOfARowPutsItsAxisOnTheSameSpot) {
  // Axes inside, left of and below the images.
  const std::vector<SheetSprite> sprites = {sprite(0, 0, 0, 10, 20, 5, 19), sprite(1, 0, 1, 30, 8, -4, 2),
                                            sprite(2, 0, 2, 6, 6, 3, 40)};
  // Whole scales only: there span() multiplies without rounding, so the axis sums below are exact.
  for (int32_t scale : {1, 3}) {
    const SheetPlan plan = planSheet(sprites, scale);
    const SheetRow& row = plan.rows[0];
    for (const SheetSprite& s : sprites) {
      EXPECT_EQ(row.imageX(s) + s.axisX * scale, row.anchorX) << "sprite " << s.number;
      EXPECT_EQ(row.imageY(s) + s.axisY * scale, row.anchorY) << "sprite " << s.number;
      EXPECT_GE(row.imageX(s), 1) << "room for the frame";
      EXPECT_LE(row.imageX(s) + s.width * scale, row.cellWidth - 1);
      EXPECT_LE(row.imageY(s) + s.height * scale, row.labelY - 1);
    }
  }
}

// One small sheet worked out by hand, at scale 2 with the library's 8 x 8
// font: every size and position below is a literal, so a layout that moves
// anything by a pixel fails here even where its own cells stay consistent.
// Group 0: two sprites whose axes sit inside and left of their images.
// Group 3: three 1500-pixel-wide sprites, one linked (two label lines),
// wrapped two cells to a line.
TEST(SheetLayoutTest, ASmallSheetWorkedOutByHand) {
  SheetSprite linked = sprite(4, 3, 2, 1500, 2);
  // The link gives all of group 3 a second label line, not just this cell.
  linked.linkTarget = 2;
  const std::vector<SheetSprite> sprites = {sprite(0, 0, 0, 10, 6, 3, 5), sprite(1, 0, 1, 4, 8, -2, 1),
                                            sprite(2, 3, 0, 1500, 2), sprite(3, 3, 1, 1500, 2), linked};
  const SheetPlan plan = planSheet(sprites, 2);
  EXPECT_EQ(plan.scale, 2);
  EXPECT_EQ(plan.titleHeight, 24);
  EXPECT_EQ(plan.width, 6050) << "two wide cells, a gap and the margins";
  ASSERT_EQ(plan.rows.size(), 2u);

  struct RowFigures {
    int32_t cellWidth, cellHeight, anchorX, anchorY, labelY, cellsPerLine;
  };
  // Row 0 reaches 3 left, 7 right, 5 up and 7 down, so its images span 20 x 24 at scale 2. A
  // border of 7 on each side makes 34 x 38, and one label line of 10 plus the pad of 4 makes the
  // height 52. Row 1 spans 3000 x 4, which gives 3014 x 18, and two label lines bring the height
  // to 42.
  const RowFigures expected[] = {{34, 52, 13, 17, 40, 204}, {3014, 42, 7, 7, 20, 2}};
  for (size_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(testing::Message() << "row " << r);
    const SheetRow& row = plan.rows[r];
    EXPECT_EQ(row.scale.text(), "2");
    EXPECT_FALSE(row.reduced);
    EXPECT_EQ(row.cellWidth, expected[r].cellWidth);
    EXPECT_EQ(row.cellHeight, expected[r].cellHeight);
    EXPECT_EQ(row.anchorX, expected[r].anchorX);
    EXPECT_EQ(row.anchorY, expected[r].anchorY);
    EXPECT_EQ(row.labelY, expected[r].labelY);
    EXPECT_EQ(row.cellsPerLine, expected[r].cellsPerLine);
  }
  const SheetRow& small = plan.rows[0];
  EXPECT_EQ(small.imageX(sprites[0]), 7);
  EXPECT_EQ(small.imageY(sprites[0]), 7);
  // The axis lies 2 pixels left of this image, so it starts 4 sheet pixels right of anchorX 13.
  EXPECT_EQ(small.imageX(sprites[1]), 17);
  EXPECT_EQ(small.imageY(sprites[1]), 15);
  EXPECT_EQ(plan.rows[1].imageX(sprites[3]), 7);
  EXPECT_EQ(plan.rows[1].imageY(sprites[3]), 7);
  EXPECT_EQ(plan.cellLeft(plan.rows[1], 1), 3028);

  struct LineFigures {
    int32_t row, firstMember, cellCount;
    bool heading;
    int32_t y, cellsY, height;
  };
  // Each line starts one gap of 6 below the previous one: 24 + 64 + 6 = 94, then 94 + 54 + 6 =
  // 154. The wrapped third line has no heading, so its cells start at its own top.
  const LineFigures lines[] = {
      {0, 0, 2, true, 24, 36, 64}, {1, 0, 2, true, 94, 106, 54}, {1, 2, 1, false, 154, 154, 42}};
  ASSERT_EQ(plan.lines.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    const SheetLine& line = plan.lines[i];
    EXPECT_EQ(line.row, lines[i].row);
    EXPECT_EQ(line.firstMember, lines[i].firstMember);
    EXPECT_EQ(line.cellCount, lines[i].cellCount);
    EXPECT_EQ(line.heading, lines[i].heading);
    EXPECT_EQ(line.y, lines[i].y);
    EXPECT_EQ(line.cellsY, lines[i].cellsY);
    EXPECT_EQ(line.height, lines[i].height);
  }
  ASSERT_EQ(plan.parts.size(), 1u);
  // The last line ends at 154 + 42 = 196, and the bottom margin adds 8.
  EXPECT_EQ(plan.parts[0].height, 204);
}

TEST(SheetLayoutTest, DefaultScaleIsTwoUnlessTheSheetGetsWide) {
  EXPECT_EQ(planSheet({sprite(0, 0, 0, 100, 100)}, 0).scale, 2);
  std::vector<SheetSprite> wide;
  // At scale 2 a cell is 214 wide, so 20 cells with gaps and margins take 4410 pixels, over the
  // 4096 at which the default drops to 1.
  for (int16_t i = 0; i < 20; ++i) wide.push_back(sprite(i, 0, i, 100, 100));
  const SheetPlan plan = planSheet(wide, 0);
  EXPECT_EQ(plan.scale, 1);
  EXPECT_EQ(planSheet(wide, 2).scale, 2) << "an explicit scale is kept";
}

TEST(SheetLayoutTest, WideRowsWrapAndEveryLineFitsTheSheet) {
  std::vector<SheetSprite> sprites;
  // At scale 2 a cell is 614 wide and 13 fit a line, so the 50 sprites make lines of 13, 13, 13
  // and 11.
  for (int16_t i = 0; i < 50; ++i) sprites.push_back(sprite(i, 7, i, 300, 40));
  const SheetPlan plan = planSheet(sprites, 2);
  ASSERT_GT(plan.lines.size(), 1u);
  int32_t cells = 0;
  for (const SheetLine& line : plan.lines) {
    // Compares addresses, so exactly the first line may carry the heading.
    EXPECT_EQ(line.heading, &line == &plan.lines.front());
    cells += line.cellCount;
  }
  EXPECT_EQ(cells, 50);
  EXPECT_LE(plan.width, kSheetMaxWidth);
  const SheetRow& row = plan.rows[0];
  // Measures a full line by its last cell's right edge plus the margin.
  EXPECT_LE(plan.cellLeft(row, row.cellsPerLine - 1) + row.cellWidth + kSheetMargin, kSheetMaxWidth);
}

TEST(SheetLayoutTest, OversizeCellsAreDrawnAtALowerScale) {
  // Each sprite has its own group because the scale is chosen per row. The 3000-pixel image is too
  // wide at 4 and 3 but fits at 2. The 16000-pixel square is held back by height: at 1/8 its cell
  // is 2000 + 12 + 14 = 2026 high, under the 2048 limit. The last one spans 30001 pixels from its
  // axis to its image, which first fits at 1/4 as 7500.
  const std::vector<SheetSprite> sprites = {sprite(0, 0, 0, 3000, 10), sprite(1, 1, 0, 10, 10),
                                            sprite(2, 2, 0, 16000, 16000), sprite(3, 3, 0, 4, 4, 30000, 0)};
  const SheetPlan plan = planSheet(sprites, 4);
  EXPECT_EQ(plan.rows[0].scale.text(), "2");
  EXPECT_TRUE(plan.rows[0].reduced);
  EXPECT_EQ(plan.rows[1].scale.text(), "4");
  EXPECT_FALSE(plan.rows[1].reduced);
  EXPECT_EQ(plan.rows[2].scale.text(), "1/8");
  EXPECT_EQ(plan.rows[3].scale.text(), "1/4") << "a far axis widens the cell";
  for (const SheetRow& row : plan.rows) {
    EXPECT_LE(row.cellWidth, kSheetMaxWidth - 2 * kSheetMargin);
    EXPECT_LE(row.cellHeight, kSheetMaxCellHeight);
  }
}

TEST(SheetLayoutTest, TallSheetsSplitIntoPartsUnderTheLimit) {
  std::vector<SheetSprite> sprites;
  // One group per sprite gives 70 lines, each 1038 high with its heading and followed by a gap of
  // 6. After the title 31 of them fit a part, so the parts hold 31, 31 and 8 lines.
  for (int16_t g = 0; g < 70; ++g) sprites.push_back(sprite(g, g, 0, 4, 1000));
  const SheetPlan plan = planSheet(sprites, 1);
  ASSERT_EQ(plan.parts.size(), 3u);
  int32_t lines = 0;
  for (const SheetPart& part : plan.parts) {
    // The parts must follow each other without skipping or repeating a line.
    EXPECT_EQ(part.firstLine, lines);
    lines += part.lineCount;
    EXPECT_LE(part.height, kSheetMaxPartHeight);
    const SheetLine& last = plan.lines[static_cast<size_t>(part.firstLine + part.lineCount - 1)];
    EXPECT_LE(last.y + last.height, part.height);
    // Positions restart below the title in each part.
    EXPECT_EQ(plan.lines[static_cast<size_t>(part.firstLine)].y, plan.titleHeight);
  }
  EXPECT_EQ(lines, 70);
}

}  // namespace
}  // namespace celbind
