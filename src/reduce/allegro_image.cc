// The only file that talks to the image library.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "reduce/image_library.h"
#include "reduce/pcx_check.h"
#include "reduce/pcx_image.h"

#include <allegro.h>

namespace celbind {

void startImageLibrary() {
  static bool started = false;
  if (started) return;
  started = true;
  // The tool never opens a screen; the display-less system driver keeps a
  // headless machine from failing here and crashing in later calls.
  install_allegro(SYSTEM_NONE, &errno, atexit);
}

struct LibraryImage {
  BITMAP* bitmap = nullptr;
  PALETTE palette = {};
};

void LibraryImageRelease::operator()(LibraryImage* image) const {
  if (image->bitmap != nullptr) destroy_bitmap(image->bitmap);
  delete image;
}

namespace {

// A read-only memory file for the library's decoder. Reading past the end
// gives EOF, as a real file would.
struct MemoryReader {
  const uint8_t* bytes;
  size_t length;
  size_t position;
};

MemoryReader& readerOf(void* userdata) { return *static_cast<MemoryReader*>(userdata); }

int readerClose(void*) { return 0; }

int readerGetc(void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  if (reader.position >= reader.length) return EOF;
  return reader.bytes[reader.position++];
}

int readerUngetc(int c, void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  if (reader.position == 0) return EOF;
  --reader.position;
  return c;
}

long readerRead(void* p, long n, void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  if (n <= 0) return 0;
  size_t count = std::min(static_cast<size_t>(n), reader.length - reader.position);
  std::memcpy(p, reader.bytes + reader.position, count);
  reader.position += count;
  return static_cast<long>(count);
}

int readerPutc(int, void*) { return EOF; }

long readerWrite(const void*, long, void*) { return 0; }

int readerSeek(void* userdata, int offset) {
  MemoryReader& reader = readerOf(userdata);
  if (offset < 0 || static_cast<size_t>(offset) > reader.length - reader.position) return -1;
  reader.position += static_cast<size_t>(offset);
  return 0;
}

int readerEof(void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  return reader.position >= reader.length;
}

int noError(void*) { return 0; }

const PACKFILE_VTABLE kMemoryReaderTable = {
    readerClose, readerGetc,  readerUngetc, readerRead, readerPutc,
    readerWrite, readerSeek,  readerEof,    noError,
};

// A write-only memory file for the library's encoder, appending to a buffer
// reserved in advance. Growing it cannot throw through the library's C
// frames: a failed growth is recorded and reported as a write error.
struct MemoryWriter {
  std::vector<uint8_t>* out;
  bool failed;
};

MemoryWriter& writerOf(void* userdata) { return *static_cast<MemoryWriter*>(userdata); }

bool append(MemoryWriter& writer, const uint8_t* bytes, size_t count) {
  try {
    writer.out->insert(writer.out->end(), bytes, bytes + count);
    return true;
  } catch (const std::bad_alloc&) {
    writer.failed = true;
    return false;
  }
}

int writerGetc(void*) { return EOF; }

int writerUngetc(int, void*) { return EOF; }

long writerRead(void*, long, void*) { return 0; }

int writerPutc(int c, void* userdata) {
  uint8_t byte = static_cast<uint8_t>(c);
  return append(writerOf(userdata), &byte, 1) ? byte : EOF;
}

long writerWrite(const void* p, long n, void* userdata) {
  if (n <= 0) return 0;
  return append(writerOf(userdata), static_cast<const uint8_t*>(p), static_cast<size_t>(n)) ? n
                                                                                             : 0;
}

int writerSeek(void*, int) { return -1; }

int writerEof(void*) { return 0; }

int writerError(void* userdata) { return writerOf(userdata).failed; }

const PACKFILE_VTABLE kMemoryWriterTable = {
    readerClose, writerGetc,  writerUngetc, writerRead,  writerPutc,
    writerWrite, writerSeek,  writerEof,    writerError,
};

// The longest file the encoder can write for a w x h 8-bit image: header,
// every pixel as a two-byte run, palette marker and palette.
size_t encodedSizeBound(int32_t width, int32_t height) {
  return kPcxHeaderBytes + 2 * static_cast<size_t>(width) * static_cast<size_t>(height) + 1 +
         kPcxPaletteBytes;
}

}  // namespace

bool decodePcxImage(const uint8_t* file, size_t length, DecodedImage& image) {
  startImageLibrary();
  std::unique_ptr<LibraryImage, LibraryImageRelease> library(new (std::nothrow) LibraryImage);
  if (!library) return false;
  MemoryReader reader{file, length, 0};
  PACKFILE* packfile = pack_fopen_vtable(&kMemoryReaderTable, &reader);
  if (packfile == nullptr) return false;
  // Set on every call: an 8-bit file must stay 8-bit whatever the library
  // was told before.
  set_color_conversion(COLORCONV_NONE);
  library->bitmap = load_pcx_pf(packfile, library->palette);
  pack_fclose(packfile);
  if (library->bitmap == nullptr) return false;

  BITMAP* bitmap = library->bitmap;
  image.width = bitmap->w;
  image.height = bitmap->h;
  image.depth = bitmap_color_depth(bitmap);
  image.rows = bitmap->line;
  image.library = std::move(library);
  return true;
}

EncodeOutcome encodePcxRegion(const DecodedImage& image, const CropRect& rect,
                              std::vector<uint8_t>& out) {
  out.clear();
  try {
    out.reserve(encodedSizeBound(rect.width(), rect.height()));
  } catch (const std::bad_alloc&) {
    return EncodeOutcome::kOutOfMemory;
  }
  LibraryImage& library = *image.library;
  BITMAP* region =
      create_sub_bitmap(library.bitmap, rect.left, rect.top, rect.width(), rect.height());
  if (region == nullptr) return EncodeOutcome::kNoSubImage;
  MemoryWriter writer{&out, false};
  PACKFILE* packfile = pack_fopen_vtable(&kMemoryWriterTable, &writer);
  if (packfile == nullptr) {
    destroy_bitmap(region);
    return EncodeOutcome::kOutOfMemory;
  }
  int status = save_pcx_pf(packfile, region, library.palette);
  pack_fclose(packfile);
  destroy_bitmap(region);
  if (writer.failed || status != 0) return EncodeOutcome::kOutOfMemory;
  return EncodeOutcome::kDone;
}

}  // namespace celbind
