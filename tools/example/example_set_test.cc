// What the example must show, checked on the generator's own drawings: the
// character stands on its axis, and the PNG frame is the same picture with
// its colours in another order.

#include "example_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "example_palette.h"
#include "testing/png_fixture.h"
#include "testing/png_probe.h"

namespace celbind::example {
namespace {

// Draws each standing and walking frame and looks at the axis's row and the rows below it. Other
// groups are left out because the jump lifts the feet and the spark has no ground.
TEST(ExampleSetTest, StandingAndWalkingFramesHaveTheAxisOnTheGroundBetweenTheFeet) {
  int checked = 0;
  for (const ExampleFrame& frame : exampleFrames()) {
    if (frame.spark || frame.group > 1) continue;
    SCOPED_TRACE(frame.name);
    const IndexedCanvas canvas = drawFrame(frame);
    // The axis's row belongs to the soles, so the search for stray pixels begins one row lower.
    for (int y = frame.axisY + 1; y < canvas.height; ++y) {
      for (int x = 0; x < canvas.width; ++x)
        ASSERT_EQ(canvas.at(x, y), 0) << "drawn below the ground at " << x << "," << y;
    }
    // The bounds start crossed; a row without drawn pixels leaves them so, and the ASSERT_LE below
    // reports it.
    int left = canvas.width, right = -1;
    for (int x = 0; x < canvas.width; ++x) {
      if (canvas.at(x, frame.axisY) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    ASSERT_LE(left, right) << "nothing stands on the ground row";
    // Between the soles, and near the middle of their span, so the walk
    // does not sway about its axis.
    EXPECT_LT(left, frame.axisX);
    EXPECT_GT(right, frame.axisX);
    // Both sides are doubled to stay in whole numbers. With the axis at 20, soles from 15 to 26
    // give 41 - 40 = 1, which passes; the middle may lie up to one pixel off the axis.
    EXPECT_LE(std::abs((left + right) - 2 * frame.axisX), 2) << "soles span " << left << ".." << right;
    ++checked;
  }
  // The count catches a table change that would leave the loop with too few frames to check.
  EXPECT_EQ(checked, 5);  // the stand and four walking frames
}

// Decodes the generated PNG and compares it pixel by pixel with a fresh drawing, through the
// colours instead of the indices, since the indices differ by design.
TEST(ExampleSetTest, PngFrameIsTheDrawnPictureWithItsColoursInAnotherOrder) {
  const std::vector<ExampleFile> files = exampleFiles();
  const std::array<uint8_t, 768> palette = examplePalette();
  int checked = 0;
  for (const ExampleFrame& frame : exampleFrames()) {
    if (frame.saved != Saved::kPngReordered) continue;
    SCOPED_TRACE(frame.name);
    const auto file =
        std::find_if(files.begin(), files.end(), [&](const ExampleFile& f) { return f.name == frame.name; });
    ASSERT_NE(file, files.end());
    fixture::PngPicture picture;
    std::string error;
    ASSERT_TRUE(fixture::decodePng(file->bytes, picture, &error)) << error;
    ASSERT_EQ(picture.colorType, 3);

    const IndexedCanvas drawn = drawFrame(frame);
    ASSERT_EQ(picture.width, static_cast<uint32_t>(drawn.width));
    ASSERT_EQ(picture.height, static_cast<uint32_t>(drawn.height));
    for (int y = 0; y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) {
        const uint8_t index = drawn.at(x, y);
        const uint8_t* rgb = &palette[index * 3u];
        // Index 0 must keep its colour from the palette and have alpha 0; every other index must
        // be opaque.
        const fixture::PngPicture::Rgba expected = index == 0 ? fixture::PngPicture::Rgba{rgb[0], rgb[1], rgb[2], 0}
                                                              : fixture::PngPicture::Rgba{rgb[0], rgb[1], rgb[2], 255};
        ASSERT_EQ(picture.at(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), expected) << "at " << x << "," << y;
      }
    }

    // The same colours, not in the same order, the transparent one first.
    const size_t plte = fixture::findPngChunk(file->bytes, "PLTE");
    // The entries begin eight bytes into the chunk, after its four-byte length and four-byte type.
    ASSERT_LT(plte + 8, file->bytes.size());
    const std::vector<uint8_t> entries(file->bytes.begin() + static_cast<long>(plte) + 8,
                                       file->bytes.begin() + static_cast<long>(plte) + 8 + kExampleColours * 3);
    const std::vector<uint8_t> shared(palette.begin(), palette.begin() + kExampleColours * 3);
    // Without this check a PNG saved in the shared order would pass too, and the example would
    // lose its point.
    EXPECT_NE(entries, shared);
    EXPECT_TRUE(std::equal(entries.begin(), entries.begin() + 3, shared.begin()));
    // Sorting whole R, G, B triples removes the order but keeps each colour's channels together,
    // so a swapped channel still shows.
    auto colours = [](const std::vector<uint8_t>& bytes) {
      std::vector<std::array<uint8_t, 3>> list;
      for (size_t i = 0; i + 2 < bytes.size(); i += 3) list.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
      std::sort(list.begin(), list.end());
      return list;
    };
    EXPECT_EQ(colours(entries), colours(shared));
    ++checked;
  }
  // Exactly one row of the table is saved as a reordered PNG.
  EXPECT_EQ(checked, 1);
}

}  // namespace
}  // namespace celbind::example
