#include "image/gif_encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>

namespace celbind {
namespace {

TEST(GifEncoderTest, AnUnfinishedAnimationIsRefusedAndAbandonedWithoutAnotherByte) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::array<uint8_t, kGifPaletteBytes> palette{};
  const uint8_t row[4] = {0, 1, 2, 3};
  long written = 0;
  {
    GifAnimationWriter gif;
    std::string error;
    ASSERT_TRUE(gif.start(file, 4, 2, palette.data(), &error)) << error;
    ASSERT_TRUE(gif.startFrame(0, 0, 4, 2, 10, nullptr, &error)) << error;
    ASSERT_TRUE(gif.writeRow(row, &error)) << error;
    EXPECT_FALSE(gif.startFrame(0, 0, 4, 2, 10, nullptr, &error));
    EXPECT_FALSE(gif.finish(&error));
    EXPECT_EQ(error, "a frame was left unfinished");
    std::fflush(file);
    written = std::ftell(file);
  }
  std::fflush(file);
  EXPECT_EQ(std::ftell(file), written);
  std::fclose(file);
}

}  // namespace
}  // namespace celbind
