/*
 * Decodes PNG files with libspng into a PngPicture. The two decoding calls and the header reader
 * all go through one internal function, which takes the bytes from memory or from a file read
 * whole and fills in the header fields and tables before any pixels. A failing step ends the work
 * and passes on the library's message.
 */
#include "testing/png_probe.h"

#include <fstream>
#include <iterator>
#include <memory>

#include <spng.h>

namespace celbind::fixture {

namespace {

// Lets unique_ptr free the context on each early return of decode.
struct ContextRelease {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Returns false in every case so that callers can report and leave in one statement; a null error
// pointer drops the message.
bool fail(std::string* error, int code) {
  if (error != nullptr) *error = spng_strerror(code);
  return false;
}

}  // namespace

PngPicture::Rgba PngPicture::at(uint32_t x, uint32_t y) const {
  // Four bytes a pixel, row by row: in a picture 10 wide, (3, 2) starts at (20 + 3) * 4 = 92.
  // Nothing is range-checked, so the coordinates must lie inside and the pixels must have been
  // decoded.
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

namespace {

bool decode(const std::vector<uint8_t>& file, PngPicture& picture, bool pixels, std::string* error) {
  std::unique_ptr<spng_ctx, ContextRelease> context(spng_ctx_new(0));
  if (!context) return fail(error, SPNG_EMEM);
  int status = spng_set_png_buffer(context.get(), file.data(), file.size());
  spng_ihdr header = {};
  if (status == 0) status = spng_get_ihdr(context.get(), &header);
  if (status != 0) return fail(error, status);
  picture.width = header.width;
  picture.height = header.height;
  picture.colorType = header.color_type;
  picture.bitDepth = header.bit_depth;
  spng_plte plte = {};
  // A missing palette is no failure here, so the status is turned into a count of 0.
  picture.paletteEntries = spng_get_plte(context.get(), &plte) == 0 ? plte.n_entries : 0;
  spng_trns trns = {};
  picture.alphaTable.clear();
  if (spng_get_trns(context.get(), &trns) == 0) {
    picture.alphaTable.assign(trns.type3_alpha, trns.type3_alpha + trns.n_type3_entries);
  }
  // Cleared before the early return, so a reused picture does not keep old pixels beside a new
  // header.
  picture.rgba.clear();
  if (!pixels) return true;
  size_t length = 0;
  status = spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &length);
  if (status != 0) return fail(error, status);
  picture.rgba.assign(length, 0);
  status = spng_decode_image(context.get(), picture.rgba.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
  return status == 0 || fail(error, status);
}

// A path that cannot be opened gives an empty vector; no error is raised at this point.
std::vector<uint8_t> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

bool decodePng(const std::vector<uint8_t>& file, PngPicture& picture, std::string* error) {
  return decode(file, picture, true, error);
}

bool decodePngFile(const std::string& path, PngPicture& picture, std::string* error) {
  return decode(readWhole(path), picture, true, error);
}

bool readPngHeader(const std::string& path, PngPicture& picture, std::string* error) {
  return decode(readWhole(path), picture, false, error);
}

}  // namespace celbind::fixture
