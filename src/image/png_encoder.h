#ifndef CELBIND_IMAGE_PNG_ENCODER_H_
#define CELBIND_IMAGE_PNG_ENCODER_H_

// PNG writing through the PNG library; the only file that calls its encoder.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct spng_ctx;

namespace celbind {

inline constexpr size_t kPngPaletteBytes = 768;  // 256 entries of r, g, b

// Encodes an 8-bit indexed image (width * height indices, row-major) with
// all 256 entries of `palette` as its PLTE, into `out` (replaced). With
// `index0Transparent` a tRNS chunk makes index 0, and only it, transparent.
// Returns false, with a one-line reason in *error, when the library refuses.
bool encodeIndexedPng(int32_t width, int32_t height, const uint8_t* pixels,
                      const uint8_t palette[kPngPaletteBytes], bool index0Transparent,
                      std::vector<uint8_t>& out, std::string* error);

// Encodes an 8-bit RGBA image (width * height * 4 bytes, row-major) into
// `out` (replaced). Returns false, with a one-line reason in *error, when
// the library refuses.
bool encodeRgbaPng(int32_t width, int32_t height, const uint8_t* rgba, std::vector<uint8_t>& out,
                   std::string* error);

// Writes an 8-bit RGB PNG row by row into an open file, so a picture far
// larger than memory can be written while only the row at hand is held:
// start, then exactly `height` calls of writeRow, then finish. The file
// stays the caller's to close; after a failure its contents are unusable.
class PngRowWriter {
 public:
  PngRowWriter() = default;
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;

  bool start(std::FILE* file, int32_t width, int32_t height, std::string* error);
  // `rgb` holds width * 3 bytes.
  bool writeRow(const uint8_t* rgb, std::string* error);
  // Writes what follows the image data; fails unless every row was written.
  bool finish(std::string* error);

 private:
  void release();

  spng_ctx* context_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t rowsWritten_ = 0;
};

}  // namespace celbind

#endif  // CELBIND_IMAGE_PNG_ENCODER_H_
