#ifndef CELBIND_IMAGE_GIF_ENCODER_H_
#define CELBIND_IMAGE_GIF_ENCODER_H_

// Animated GIF writing through the GIF library; the only file that calls it.
// Frames are written row by row, so only the row at hand is held. A writer
// destroyed before finish() abandons the animation and writes nothing more,
// so its file may be closed (or removed) first.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace celbind {

inline constexpr int32_t kGifMaxSide = 65535;
inline constexpr size_t kGifPaletteBytes = 768;  // 256 entries of r, g, b

// The frames' common settings: each frame has its own delay, index 0 is
// transparent in every frame, and each frame's rectangle is cleared before
// the next is drawn, so no frame shows through another.
class GifAnimationWriter {
 public:
  GifAnimationWriter() = default;
  ~GifAnimationWriter();
  GifAnimationWriter(const GifAnimationWriter&) = delete;
  GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;

  // Starts an animation of width x height (1 .. kGifMaxSide) that loops for
  // ever, with `palette` (kGifPaletteBytes) as its global colour table. The
  // file stays the caller's to close; after a failure its contents are
  // unusable.
  bool start(std::FILE* file, int32_t width, int32_t height, const uint8_t* palette, std::string* error);
  // A frame at (left, top) of the animation, shown for `hundredths` of a
  // second, in `palette` (a local colour table) or, when null, the global
  // one; then exactly `height` calls of writeRow.
  bool startFrame(int32_t left, int32_t top, int32_t width, int32_t height, uint16_t hundredths,
                  const uint8_t* palette, std::string* error);
  // `indices` holds the frame's width bytes.
  bool writeRow(const uint8_t* indices, std::string* error);
  // Ends the file; fails unless every row of the last frame was written.
  bool finish(std::string* error);

 private:
  bool failed(int code, std::string* error);

  GifFileType* gif_ = nullptr;
  int32_t width_ = 0;
  int32_t rowsLeft_ = 0;
  std::vector<uint8_t> rowCopy_;  // the library masks the row it is given in place
};

}  // namespace celbind

#endif  // CELBIND_IMAGE_GIF_ENCODER_H_
