#ifndef CELBIND_TESTING_GIF_PROBE_H_
#define CELBIND_TESTING_GIF_PROBE_H_

// Reads an animated GIF back for the tests with the GIF library's own
// decoder, so they judge written animations by their decoded frames.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace celbind::fixture {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool localPalette = false;
  std::vector<uint8_t> colours;  // the colour table in force: local, else global (r, g, b each)
  std::vector<uint8_t> indices;  // width * height
  int delay = -1;                // hundredths of a second; -1 without a control block
  int disposal = -1;
  int transparent = -1;          // the transparent index, -1 for none

  uint8_t at(int x, int y) const { return indices[static_cast<size_t>(y * width + x)]; }
};

struct GifAnimation {
  int width = 0, height = 0;
  std::vector<uint8_t> globalColours;
  int loops = -1;  // the loop count of the looping extension, -1 without one
  std::vector<GifFrame> frames;
};

// Returns false, with the library's reason in *error, for a file it refuses.
bool decodeGifFile(const std::string& path, GifAnimation& animation, std::string* error);

// What a viewer shows after each frame: width * height pixels, 0 for
// transparent, otherwise 0xff000000 | r << 16 | g << 8 | b. The canvas
// starts transparent; a frame's disposal is applied before the next one
// (2: its rectangle cleared, 3: what was shown before it put back).
using ShownPicture = std::vector<uint32_t>;
std::vector<ShownPicture> composeFrames(const GifAnimation& animation);

// The same from ImageMagick's reading of the file (`convert -coalesce`), an
// outside decoder; false when it cannot be run.
bool composeWithImageMagick(const std::string& path, const GifAnimation& animation,
                            std::vector<ShownPicture>& pictures);

}  // namespace celbind::fixture

#endif  // CELBIND_TESTING_GIF_PROBE_H_
