/*
 * Runs GifAnimationWriter on real files: one test decodes the result to see which candidate was
 * stored, the other compares file positions around the destruction of an unfinished writer. The
 * calls go start, putFrame, finish, while the test opens and closes the file itself.
 */
#include "image/gif_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "testing/gif_probe.h"

namespace celbind {
namespace {

// Of two rasters of a frame, the one the library codes shorter is stored:
// a long run of one index against the same pixels in a pattern.
TEST(GifEncoderTest, KeepsTheCandidateThatCodesShortest) {
  const std::string path = ::testing::TempDir() + "gif-encoder-" + std::to_string(getpid()) + ".gif";
  std::vector<uint8_t> patterned(64 * 64), plain(64 * 64, 0);
  // Along a row the index runs 0, 3, 2, 1 and repeats, and each row starts one higher, so no two
  // neighbours match.
  for (size_t i = 0; i < patterned.size(); ++i) patterned[i] = static_cast<uint8_t>((i * 7 + i / 64) % 4);
  const std::vector<uint8_t> colours = {0, 0, 0, 9, 9, 9, 80, 80, 80, 200, 0, 0};
  // With both orders tried, a writer that kept simply the first or the last candidate would fail
  // one round. The flag also switches the disposal expected below.
  for (const bool plainFirst : {false, true}) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    GifAnimationWriter gif;
    std::string error;
    ASSERT_TRUE(gif.start(file, 128, 64, colours, &error)) << error;
    GifFramePlacing placing;
    placing.width = 64;
    placing.height = 32;
    placing.scale = 2;
    placing.hundredths = 7;
    placing.clearAfter = plainFirst;
    const std::vector<GifRaster> candidates =
        plainFirst ? std::vector<GifRaster>{{plain.data(), nullptr}, {patterned.data(), &colours}}
                   : std::vector<GifRaster>{{patterned.data(), &colours}, {plain.data(), nullptr}};
    ASSERT_TRUE(gif.putFrame(placing, candidates, &error)) << error;
    ASSERT_TRUE(gif.finish(&error)) << error;
    // Closing pushes out what stdio still buffers, so the decoder finds the whole file.
    std::fclose(file);

    fixture::GifAnimation animation;
    ASSERT_TRUE(fixture::decodeGifFile(path, animation, &error)) << error;
    ASSERT_EQ(animation.frames.size(), 1u);
    const fixture::GifFrame& frame = animation.frames[0];
    EXPECT_EQ(frame.width, 128);
    EXPECT_EQ(frame.height, 64);
    // The two rasters hold different indices, so all zeros here, with no local palette, means the
    // plain one was kept.
    EXPECT_EQ(frame.indices, std::vector<uint8_t>(128 * 64, 0)) << plainFirst;
    EXPECT_FALSE(frame.localPalette);
    EXPECT_EQ(frame.delay, 7);
    EXPECT_EQ(frame.disposal, plainFirst ? 2 : 1);
    EXPECT_EQ(frame.transparent, 0);
    // Four colours: a table of four entries, not 256.
    EXPECT_EQ(animation.globalColours, colours);
  }
  std::filesystem::remove(path);
}

TEST(GifEncoderTest, AnAbandonedAnimationWritesNothingMore) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const std::vector<uint8_t> colours(6, 0);
  const uint8_t pixels[4] = {0, 1, 1, 0};
  long written = 0;
  {
    GifAnimationWriter gif;
    std::string error;
    ASSERT_TRUE(gif.start(file, 2, 2, colours, &error)) << error;
    GifFramePlacing placing;
    placing.width = 2;
    placing.height = 2;
    ASSERT_TRUE(gif.putFrame(placing, {{pixels, nullptr}}, &error)) << error;
    std::fflush(file);
    written = std::ftell(file);
  }
  std::fflush(file);
  EXPECT_EQ(std::ftell(file), written);
  std::fclose(file);
}

}  // namespace
}  // namespace celbind
