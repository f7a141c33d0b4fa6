/*
 * Encodes pixels as 8-bit PNG through libspng in two ways. encodeIndexedPng and encodeRgbaPng take
 * a whole image and give back the file in a vector; PngRowWriter takes RGB rows one at a time and
 * writes to a FILE. Each sets the header before anything that depends on it, and names the step
 * that failed through fail(). The row writer needs start, then writeRow once for each row, then
 * finish; its context_ is null when no image is under way.
 */
#include "image/png_encoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <spng.h>

namespace celbind {

namespace {

struct ContextRelease {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};
using Context = std::unique_ptr<spng_ctx, ContextRelease>;

// Returns false in every case, so a caller can report and leave in one statement. A null error
// means the caller does not want the text.
bool fail(std::string* error, const char* step, int code) {
  if (error != nullptr) *error = std::string("cannot encode PNG (") + step + "): " + spng_strerror(code);
  return false;
}

// Must come before the casts to unsigned types, where a width of -1 would turn into 4294967295.
bool validSize(int32_t width, int32_t height, std::string* error) {
  if (width > 0 && height > 0) return true;
  if (error != nullptr) *error = "cannot encode PNG: the image has no pixels";
  return false;
}

int setHeader(spng_ctx* context, int32_t width, int32_t height, uint8_t colorType) {
  // Zeroed fields select the standard compression and filter methods and no interlacing.
  spng_ihdr header = {};
  header.width = static_cast<uint32_t>(width);
  header.height = static_cast<uint32_t>(height);
  header.bit_depth = 8;
  header.color_type = colorType;
  return spng_set_ihdr(context, &header);
}

// Reads 768 bytes, red, green and blue for each entry. The header must be set already, and PLTE
// goes before tRNS because the alpha list refers to its entries.
int setPalette(spng_ctx* context, const uint8_t* palette, bool index0Transparent) {
  spng_plte plte = {};
  plte.n_entries = 256;
  for (int i = 0; i < 256; ++i) {
    plte.entries[i].red = palette[3 * i];
    plte.entries[i].green = palette[3 * i + 1];
    plte.entries[i].blue = palette[3 * i + 2];
  }
  int status = spng_set_plte(context, &plte);
  if (status != 0 || !index0Transparent) return status;
  // Entries past the tRNS list stay opaque, so one entry is enough.
  spng_trns trns = {};
  trns.n_type3_entries = 1;
  trns.type3_alpha[0] = 0;
  return spng_set_trns(context, &trns);
}

}  // namespace

// Takes one index a pixel, width * height bytes without gaps between rows. With 256 entries in the
// palette no index can fall outside it. `out` is replaced only once encoding has succeeded.
bool encodeIndexedPng(int32_t width, int32_t height, const uint8_t* pixels,
                      const uint8_t palette[kPngPaletteBytes], bool index0Transparent,
                      std::vector<uint8_t>& out, std::string* error) {
  if (!validSize(width, height, error)) return false;
  Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) return fail(error, "context", SPNG_EMEM);
  int status = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (status != 0) return fail(error, "buffer", status);
  status = setHeader(context.get(), width, height, SPNG_COLOR_TYPE_INDEXED);
  if (status != 0) return fail(error, "header", status);
  status = setPalette(context.get(), palette, index0Transparent);
  if (status != 0) return fail(error, "palette", status);
  // Widened before multiplying: 46341 x 46341 already exceeds a 32-bit int.
  const size_t length = static_cast<size_t>(width) * static_cast<size_t>(height);
  // SPNG_FMT_PNG says the pixels are already in the header's format, so nothing is converted; the
  // finalize flag also writes the closing IEND chunk.
  status = spng_encode_image(context.get(), pixels, length, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (status != 0) return fail(error, "image", status);
  size_t encodedLength = 0;
  void* encoded = spng_get_png_buffer(context.get(), &encodedLength, &status);
  if (encoded == nullptr) return fail(error, "buffer", status);
  const uint8_t* bytes = static_cast<const uint8_t*>(encoded);
  out.assign(bytes, bytes + encodedLength);
  // The library hands this buffer over to the caller, so freeing the context does not release it.
  std::free(encoded);
  return true;
}

// Same steps as encodeIndexedPng, but with four bytes a pixel, no palette, and a fixed row filter.
bool encodeRgbaPng(int32_t width, int32_t height, const uint8_t* rgba, std::vector<uint8_t>& out,
                   std::string* error) {
  if (!validSize(width, height, error)) return false;
  Context context(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!context) return fail(error, "context", SPNG_EMEM);
  int status = spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
  if (status != 0) return fail(error, "buffer", status);
  status = setHeader(context.get(), width, height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
  if (status != 0) return fail(error, "header", status);
  // As for the sheet: the "up" filter alone, at a fraction of the time of
  // trying every filter on every row.
  status = spng_set_option(context.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
  if (status != 0) return fail(error, "filter", status);
  const size_t length = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  status = spng_encode_image(context.get(), rgba, length, SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  if (status != 0) return fail(error, "image", status);
  size_t encodedLength = 0;
  void* encoded = spng_get_png_buffer(context.get(), &encodedLength, &status);
  if (encoded == nullptr) return fail(error, "buffer", status);
  const uint8_t* bytes = static_cast<const uint8_t*>(encoded);
  out.assign(bytes, bytes + encodedLength);
  std::free(encoded);
  return true;
}

PngRowWriter::~PngRowWriter() { release(); }

// Clearing the pointer makes a second call harmless and marks the writer as idle, which writeRow
// and finish test for.
void PngRowWriter::release() {
  if (context_ != nullptr) spng_ctx_free(context_);
  context_ = nullptr;
}

// Drops any unfinished image first, so one writer can serve several in turn. The FILE must stay
// open until finish, and closing it is left to the caller.
bool PngRowWriter::start(std::FILE* file, int32_t width, int32_t height, std::string* error) {
  release();
  if (!validSize(width, height, error)) return false;
  width_ = width;
  height_ = height;
  rowsWritten_ = 0;
  context_ = spng_ctx_new(SPNG_CTX_ENCODER);
  if (context_ == nullptr) return fail(error, "context", SPNG_EMEM);
  int status = spng_set_png_file(context_, file);
  if (status == 0) status = setHeader(context_, width, height, SPNG_COLOR_TYPE_TRUECOLOR);
  // Trying every filter on every row costs seven times the encoding time of
  // the "up" filter alone and gains nothing measurable on pictures of many
  // repeated rows, as a sheet is.
  if (status == 0) status = spng_set_option(context_, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
  // Progressive mode takes no pixels here, hence the null image; they follow through writeRow.
  // Without the finalize flag IEND is left to finish.
  if (status == 0) status = spng_encode_image(context_, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE);
  if (status == 0) return true;
  release();
  return fail(error, "start", status);
}

// Expects width * 3 bytes. Any failure of the library ends the image: the context is freed, and
// later calls are refused until the next start.
bool PngRowWriter::writeRow(const uint8_t* rgb, std::string* error) {
  if (context_ == nullptr || rowsWritten_ >= height_) return fail(error, "row", SPNG_EBADSTATE);
  const int status = spng_encode_row(context_, rgb, static_cast<size_t>(width_) * 3);
  ++rowsWritten_;
  // The library answers the last row with "end of image".
  if (status == 0 || (status == SPNG_EOI && rowsWritten_ == height_)) return true;
  release();
  return fail(error, "row", status);
}

// Writes what follows the image data, IEND included. Called too early it fails but keeps the
// context, so the remaining rows can still be written.
bool PngRowWriter::finish(std::string* error) {
  if (context_ == nullptr || rowsWritten_ != height_) return fail(error, "finish", SPNG_EBADSTATE);
  const int status = spng_encode_chunks(context_);
  release();
  if (status != 0) return fail(error, "finish", status);
  return true;
}

}  // namespace celbind
