#ifndef CELBIND_IMAGE_GIF_ENCODER_H_
#define CELBIND_IMAGE_GIF_ENCODER_H_

// Animated GIF writing through the GIF library; the only file that calls it.
// A frame is given as one or more candidate rasters that show the same
// picture; the one the library codes shortest is kept. A writer destroyed
// before finish() abandons the animation and writes nothing more, so its
// file may be closed (or removed) first.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

namespace celbind {

inline constexpr int32_t kGifMaxSide = 65535;
inline constexpr size_t kGifPaletteBytes = 768;  // 256 entries of r, g, b
inline constexpr size_t kGifMaxColours = 256;

// Index 0 is transparent in every frame and every colour table.
struct GifFramePlacing {
  // The rectangle in source pixels; the animation's pixels are `scale`
  // times as many each way, and so are its place and size here.
  int32_t left = 0, top = 0, width = 1, height = 1;
  int32_t scale = 1;
  uint16_t hundredths = 0;
  // Disposal: the rectangle is cleared to transparency before the next
  // frame (true), or left as drawn.
  bool clearAfter = false;
};

// One way to code a frame: its indices (placing.width * placing.height, row by
// row, each repeated placing.scale times across and down when written) in a
// local colour table (r, g, b for 1 .. 256 entries) or, when null, the
// global one.
struct GifRaster {
  const uint8_t* indices = nullptr;
  const std::vector<uint8_t>* colours = nullptr;
};

class GifAnimationWriter {
 public:
  GifAnimationWriter() = default;
  ~GifAnimationWriter();
  GifAnimationWriter(const GifAnimationWriter&) = delete;
  GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;

  // Starts an animation of width x height (1 .. kGifMaxSide) that loops for
  // ever, with `colours` (r, g, b for 1 .. 256 entries; the table is filled
  // up to a power of two) as its global colour table. The file stays the
  // caller's to close; after a failure its contents are unusable.
  bool start(std::FILE* file, int32_t width, int32_t height, const std::vector<uint8_t>& colours,
             std::string* error);
  // A frame, as whichever of `candidates` (one at least, all showing the
  // same picture) the library codes shortest.
  bool putFrame(const GifFramePlacing& placing, const std::vector<GifRaster>& candidates, std::string* error);
  // Ends the file.
  bool finish(std::string* error);

 private:
  bool failed(int code, std::string* error);
  bool putImage(const GifFramePlacing& placing, const GifRaster& raster, std::string* error);
  bool flush(std::string* error);

  GifFileType* gif_ = nullptr;
  std::FILE* file_ = nullptr;
  std::vector<uint8_t> pending_;  // the library's output, written to the file a frame at a time
  std::vector<uint8_t> rowCopy_;  // the library masks the row it is given in place
};

}  // namespace celbind

#endif  // CELBIND_IMAGE_GIF_ENCODER_H_
