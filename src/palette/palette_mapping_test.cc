#include "palette/palette_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

namespace celbind {
namespace {

using Rgb = std::array<uint8_t, 3>;
constexpr Rgb kRed = {200, 0, 0}, kGreen = {0, 200, 0}, kBlue = {0, 0, 200},
              kBlack = {0, 0, 0}, kWhite = {255, 255, 255}, kYellow = {200, 200, 0};

// A palette of the given entries from index 0, the rest a grey no case uses.
std::array<uint8_t, 768> palette(std::initializer_list<Rgb> entries) {
  std::array<uint8_t, 768> bytes;
  // Gives the entries past the list the value (77, 77, 77), which equals none of the named
  // colours, so a lookup cannot succeed on the padding by accident.
  bytes.fill(77);
  size_t at = 0;
  for (const Rgb& entry : entries) {
    std::copy(entry.begin(), entry.end(), bytes.begin() + at);
    at += 3;
  }
  return bytes;
}

TEST(PaletteMapping, RulesOnSmallPalettes) {
  struct Case {
    const char* what;
    std::array<uint8_t, 768> own;
    std::vector<int> used;
    std::array<uint8_t, 768> target;
    bool ownOrder;
    std::vector<int> to;  // where each used index goes; 0 for one not found
    bool complete;
  };
  const Case cases[] = {
      {"same colours keep their indices, repeats too", palette({kBlack, kRed, kGreen, kRed}),
       {0, 1, 2, 3}, palette({kBlack, kRed, kGreen, kRed}), true, {0, 1, 2, 3}, true},
      {"without an order of their own, the lowest index", palette({kBlack, kRed, kGreen, kRed}),
       {1, 2, 3}, palette({kBlack, kRed, kGreen, kRed}), false, {1, 2, 1}, true},
      {"reordered colours are looked up", palette({kBlack, kRed, kGreen, kBlue}), {0, 1, 2, 3},
       palette({kBlack, kBlue, kRed, kGreen}), true, {0, 2, 3, 1}, true},
      {"one differing colour looks every colour up", palette({kBlack, kRed, kGreen, kRed}),
       {1, 2, 3}, palette({kBlack, kRed, kBlue, kRed, kGreen}), true, {1, 4, 1}, true},
      {"index 0's colour is never compared", palette({kWhite, kRed}), {0, 1},
       palette({kBlack, kRed}), true, {0, 1}, true},
      {"index 0's colour is never compared: a repeated colour keeps its own index", palette({kWhite, kRed, kGreen, kRed}),
       {0, 3}, palette({kBlack, kRed, kGreen, kRed}), true, {0, 3}, true},
      {"index 0 stays 0 when looked up, whatever its colour", palette({kWhite, kRed, kGreen}), {0, 1, 2},
       palette({kBlack, kGreen, kRed, kWhite}), true, {0, 2, 1}, true},
      {"unused indices do not count", palette({kBlack, kRed, kGreen, kBlue}), {1},
       palette({kBlack, kRed, kYellow, kYellow}), true, {1}, true},
      {"a colour only at index 0 is not found", palette({kBlack, kRed, kGreen}), {1, 2},
       palette({kRed, kGreen}), true, {0, 1}, false},
      {"a colour nowhere is not found", palette({kBlack, kRed, kYellow}), {0, 1, 2},
       palette({kBlack, kRed}), false, {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UsedIndices used{};
    for (int index : c.used) used[index] = true;
    const IndexMapping mapping = mapIndices(used, c.own.data(), c.target.data(), c.ownOrder);
    std::vector<int> to;
    for (int index : c.used) to.push_back(mapping.to[index]);
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(mapping.complete, c.complete);
  }
}

// An 8-bit image of the given rows, made through the image library.
DecodedImage indexedImage(const std::vector<std::vector<uint8_t>>& rows) {
  DecodedImage image;
  // The first row sets the width, so `rows` must not be empty and its rows must be equally long.
  EXPECT_TRUE(createIndexedImage(static_cast<int32_t>(rows[0].size()),
                                 static_cast<int32_t>(rows.size()), image));
  for (size_t y = 0; y < rows.size(); ++y) {
    std::copy(rows[y].begin(), rows[y].end(), imageRow(image, static_cast<int32_t>(y)));
  }
  return image;
}

std::vector<std::vector<uint8_t>> rowsOf(const DecodedImage& image) {
  std::vector<std::vector<uint8_t>> rows;
  for (int32_t y = 0; y < image.height; ++y) rows.emplace_back(image.rows[y], image.rows[y] + image.width);
  return rows;
}

TEST(PaletteMapping, ImagesAreRewrittenOrLeftAsTheyWere) {
  const auto own = palette({kBlack, kRed, kGreen, kBlue});
  DecodedImage image = indexedImage({{0, 1, 2}, {3, 3, 0}});
  MissingColour missing;
  // Red moves from 1 to 2, green from 2 to 3 and blue from 3 to 1, so mapping a pixel twice would
  // show up here.
  ASSERT_TRUE(expressInPalette(image, own.data(), palette({kBlack, kBlue, kRed, kGreen}).data(),
                               true, missing));
  EXPECT_EQ(rowsOf(image), (std::vector<std::vector<uint8_t>>{{0, 2, 3}, {1, 1, 0}}));

  // The first pixel in row order whose colour is missing; nothing changes.
  DecodedImage refused = indexedImage({{0, 1, 1}, {2, 3, 2}});
  // Only green, index 2, is missing; its 200 prints as C8. Blue, index 3, would go to 2, so a
  // partly rewritten image would differ from the rows it started from.
  ASSERT_FALSE(expressInPalette(refused, own.data(), palette({kBlack, kRed, kBlue}).data(), true,
                                missing));
  EXPECT_EQ(describeMissingColour(missing), "colour #00C800 at 0,1 is not in the palette in use");
  EXPECT_EQ(rowsOf(refused), (std::vector<std::vector<uint8_t>>{{0, 1, 1}, {2, 3, 2}}));
}

}  // namespace
}  // namespace celbind
