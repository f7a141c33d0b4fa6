/*
 * Tests findContentBounds against rectangles worked out by hand, on a hollow frame, and against a
 * slower reference that searches for each edge separately. Pixels holds an image and the row
 * pointers the function takes: a test writes dots through at(), and expectRect compares the result
 * of bounds() with the rectangle wanted. The random images come from a fixed seed, so a failing
 * round comes back when the same build runs again.
 */
#include "image/crop_bounds.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace celbind {
namespace {

struct Pixels {
  int32_t width, height;
  std::vector<uint8_t> bytes;
  // These point into bytes, which must not be resized once they are set. A copied Pixels would
  // still point at the original's buffer, so the helpers take it by reference.
  std::vector<const uint8_t*> rows;

  // The vector zero-fills bytes, so an image has no content until a test writes some.
  Pixels(int32_t w, int32_t h) : width(w), height(h), bytes(static_cast<size_t>(w) * h) {
    for (int32_t y = 0; y < h; ++y) rows.push_back(bytes.data() + static_cast<size_t>(y) * w);
  }
  uint8_t& at(int32_t x, int32_t y) { return bytes[static_cast<size_t>(y) * width + x]; }
  CropRect bounds() const { return findContentBounds(rows.data(), width, height); }
};

bool rowHasContent(Pixels& p, int32_t y) {
  for (int32_t x = 0; x < p.width; ++x)
    if (p.at(x, y) != 0) return true;
  return false;
}

bool columnHasContent(Pixels& p, int32_t x) {
  for (int32_t y = 0; y < p.height; ++y)
    if (p.at(x, y) != 0) return true;
  return false;
}

// The four edge scans exactly as the sprite rules state them, one scan per
// edge; the one-pass scan must always agree with them.
CropRect edgeByEdge(Pixels& p) {
  CropRect r;
  // The starting value is the answer for an image without content. At 7 x 5 with no dots, top
  // stays 4, the upward scan from row 4 never runs, and bottom is 4 too; the columns give 6 and 6
  // likewise.
  r.top = p.height - 1;
  for (int32_t y = 0; y < p.height; ++y)
    if (rowHasContent(p, y)) { r.top = y; break; }
  r.bottom = r.top;
  for (int32_t y = p.height - 1; y > r.top; --y)
    if (rowHasContent(p, y)) { r.bottom = y; break; }
  r.left = p.width - 1;
  for (int32_t x = 0; x < p.width; ++x)
    if (columnHasContent(p, x)) { r.left = x; break; }
  r.right = r.left;
  for (int32_t x = p.width - 1; x > r.left; --x)
    if (columnHasContent(p, x)) { r.right = x; break; }
  return r;
}

void expectRect(const CropRect& actual, const CropRect& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.bottom, expected.bottom);
}

struct Dot {
  int32_t x, y;
  uint8_t value;
};

struct BoundsCase {
  const char* what;
  int32_t width, height;
  std::vector<Dot> dots;
  CropRect expected;
};

TEST(FindContentBoundsTest, KnownImages) {
  const BoundsCase cases[] = {
      {"all zero becomes bottom-right pixel", 7, 5, {}, {6, 4, 6, 4}},
      {"1x1 zero", 1, 1, {}, {0, 0, 0, 0}},
      {"1x1 content", 1, 1, {{0, 0, 9}}, {0, 0, 0, 0}},
      {"single pixel", 30, 20, {{17, 3, 1}}, {17, 3, 17, 3}},
      {"corners touch all edges", 9, 4, {{0, 0, 1}, {8, 3, 2}}, {0, 0, 8, 3}},
      {"anti-diagonal corners", 9, 4, {{8, 0, 1}, {0, 3, 2}}, {0, 0, 8, 3}},
      {"value 255 counts", 12, 3, {{11, 1, 255}}, {11, 1, 11, 1}},
      // The right edge set by an earlier row must survive a later row whose
      // content lies further left.
      {"right edge from earlier row", 40, 6, {{35, 1, 1}, {2, 4, 1}}, {2, 1, 35, 4}},
      // Positions just either side of eight-pixel boundaries.
      {"word boundaries", 25, 3, {{7, 0, 1}, {8, 1, 1}, {16, 2, 1}}, {7, 0, 16, 2}},
      {"last column of wide row", 33, 2, {{32, 1, 4}}, {32, 1, 32, 1}},
  };
  for (const BoundsCase& c : cases) {
    SCOPED_TRACE(c.what);
    Pixels p(c.width, c.height);
    for (const Dot& d : c.dots) p.at(d.x, d.y) = d.value;
    expectRect(p.bounds(), c.expected);
  }
}

TEST(FindContentBoundsTest, ZeroPixelsInsideTheRectangleDoNotShrinkIt) {
  Pixels p(20, 20);
  for (int32_t i = 4; i <= 15; ++i) {  // a hollow square frame
    // Rows 5 to 14 hold content only at x = 4 and x = 15, with zeros between.
    p.at(i, 4) = p.at(i, 15) = p.at(4, i) = p.at(15, i) = 3;
  }
  expectRect(p.bounds(), {4, 4, 15, 15});
}

TEST(FindContentBoundsTest, AgreesWithEdgeByEdgeScansOnRandomImages) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 400; ++round) {
    int32_t w = 1 + static_cast<int32_t>(random() % 41);
    int32_t h = 1 + static_cast<int32_t>(random() % 23);
    Pixels p(w, h);
    // From 0 to 5 dots, which may land on one another; with 0 the all-zero rule is compared as
    // well.
    int dots = static_cast<int>(random() % 6);
    for (int i = 0; i < dots; ++i) {
      p.at(static_cast<int32_t>(random() % w), static_cast<int32_t>(random() % h)) =
          static_cast<uint8_t>(1 + random() % 255);
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << w << "x" << h);
    expectRect(p.bounds(), edgeByEdge(p));
  }
}

}  // namespace
}  // namespace celbind
