// PCX decoding and encoding through the image library, over memory files of
// its own so that no graphic file is opened by name. Results come back as
// values (false, an EncodeOutcome); nothing is thrown through the library.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "image/image_library.h"
#include "image/pcx_check.h"
#include "image/pcx_image.h"

#include <allegro.h>

namespace celbind {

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
  const uint8_t* begin;
  const uint8_t* next;
  const uint8_t* end;

  MemoryReader(const uint8_t* bytes, size_t length)
      : begin(bytes), next(bytes), end(bytes + length) {}
  size_t left() const { return static_cast<size_t>(end - next); }
};

MemoryReader& readerOf(void* userdata) { return *static_cast<MemoryReader*>(userdata); }

int closeMemoryFile(void*) { return 0; }

// Called for every byte the decoder reads: a compare and a load.
int readerGetc(void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  if (reader.next == reader.end) return EOF;
  return *reader.next++;
}

int readerUngetc(int c, void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  if (reader.next == reader.begin) return EOF;
  --reader.next;
  return c;
}

long readerRead(void* p, long n, void* userdata) {
  MemoryReader& reader = readerOf(userdata);
  if (n <= 0) return 0;
  size_t count = std::min(static_cast<size_t>(n), reader.left());
  std::memcpy(p, reader.next, count);
  reader.next += count;
  return static_cast<long>(count);
}

int readerPutc(int, void*) { return EOF; }

long readerWrite(const void*, long, void*) { return 0; }

int readerSeek(void* userdata, int offset) {
  MemoryReader& reader = readerOf(userdata);
  if (offset < 0 || static_cast<size_t>(offset) > reader.left()) return -1;
  reader.next += offset;
  return 0;
}

int readerEof(void* userdata) { return readerOf(userdata).next == readerOf(userdata).end; }

int noError(void*) { return 0; }

const PACKFILE_VTABLE kMemoryReaderTable = {
    closeMemoryFile, readerGetc,  readerUngetc, readerRead, readerPutc,
    readerWrite, readerSeek,  readerEof,    noError,
};

// A write-only memory file for the library's encoder. It grows by doubling
// with realloc, which reports failure instead of throwing, so nothing is
// thrown inside the library's C frames; a failed growth marks the file as
// out of memory and the encoder's status as failed. Starting near the
// likely size spares zero-filling and mapping the worst case (two bytes a
// pixel) for every image.
struct MemoryWriter {
  uint8_t* begin = nullptr;
  uint8_t* next = nullptr;
  uint8_t* end = nullptr;
  bool outOfMemory = false;

  MemoryWriter() = default;
  MemoryWriter(const MemoryWriter&) = delete;
  MemoryWriter& operator=(const MemoryWriter&) = delete;
  ~MemoryWriter() { std::free(begin); }

  size_t used() const { return static_cast<size_t>(next - begin); }

  // Room for `more` bytes after those written.
  bool makeRoom(size_t more) {
    return more <= static_cast<size_t>(end - next) || grow(more);
  }

  // Out of line: the per-byte path tail-calls it and saves no registers.
  [[gnu::noinline]] int putGrowing(int c) {
    if (!grow(1)) return EOF;
    *next++ = static_cast<uint8_t>(c);
    return c;
  }

  bool grow(size_t more) {
    const size_t used = this->used(), capacity = static_cast<size_t>(end - begin);
    const size_t grown = std::max(used + more, capacity * 2);
    void* moved = std::realloc(begin, grown);
    if (moved == nullptr) {
      outOfMemory = true;
      return false;
    }
    begin = static_cast<uint8_t*>(moved);
    next = begin + used;
    end = begin + grown;
    return true;
  }
};

MemoryWriter& writerOf(void* userdata) { return *static_cast<MemoryWriter*>(userdata); }

int writerGetc(void*) { return EOF; }

int writerUngetc(int, void*) { return EOF; }

long writerRead(void*, long, void*) { return 0; }

// Called for nearly every byte the encoder writes: a compare and a store,
// with the rare growth a tail call, so the common path saves no registers.
int writerPutc(int c, void* userdata) {
  MemoryWriter& writer = writerOf(userdata);
  if (writer.next == writer.end) return writer.putGrowing(c);
  *writer.next++ = static_cast<uint8_t>(c);
  return c;
}

long writerWrite(const void* p, long n, void* userdata) {
  MemoryWriter& writer = writerOf(userdata);
  if (n <= 0) return 0;
  if (!writer.makeRoom(static_cast<size_t>(n))) return 0;
  std::memcpy(writer.next, p, static_cast<size_t>(n));
  writer.next += n;
  return n;
}

int writerSeek(void*, int) { return -1; }

int writerEof(void*) { return 0; }

int writerError(void* userdata) { return writerOf(userdata).outOfMemory; }

const PACKFILE_VTABLE kMemoryWriterTable = {
    closeMemoryFile, writerGetc,  writerUngetc, writerRead,  writerPutc,
    writerWrite, writerSeek,  writerEof,    writerError,
};

// A first guess at the encoded size of a w x h 8-bit image: header, one
// byte a pixel, palette marker and palette. Sprites with runs of equal
// pixels take far less; only scattered pixels of the top 64 values take
// more, and the writer grows for those.
size_t encodedSizeGuess(int32_t width, int32_t height) {
  return kPcxHeaderBytes + static_cast<size_t>(width) * static_cast<size_t>(height) + 1 +
         kPcxPaletteBytes;
}

// The checked file's palette is its last 768 bytes. The decoder would find
// it by searching past the image data and read it a byte at a time through
// the memory file; it is taken here directly, in the 6-bit form the decoder
// would give it.
void setPaletteFrom(const uint8_t* bytes, RGB* palette) {
  for (int c = 0; c < PAL_SIZE; ++c, bytes += 3) {
    palette[c].r = static_cast<unsigned char>(bytes[0] / 4);
    palette[c].g = static_cast<unsigned char>(bytes[1] / 4);
    palette[c].b = static_cast<unsigned char>(bytes[2] / 4);
  }
}

int readPixel8(BITMAP* bitmap, int x, int y) { return bitmap->line[y][x]; }

// Runs the library's encoder over `region` into `out` (replaced).
EncodeOutcome saveRegion(BITMAP* region, const RGB* palette, std::vector<uint8_t>& out) {
  MemoryWriter writer;
  if (!writer.makeRoom(encodedSizeGuess(region->w, region->h))) return EncodeOutcome::kOutOfMemory;
  PACKFILE* packfile = pack_fopen_vtable(&kMemoryWriterTable, &writer);
  if (packfile == nullptr) return EncodeOutcome::kOutOfMemory;
  // The encoder reads the region one pixel at a time through its drawing
  // table, whose reader for memory bitmaps checks the clip rectangle and
  // switches banks around every pixel. The encoder only reads inside the
  // region, so reading the byte straight from its line gives the same
  // pixels; over the encode this saves about a third of the crop's time.
  GFX_VTABLE directTable = *region->vtable;
  directTable.getpixel = readPixel8;
  GFX_VTABLE* ownTable = region->vtable;
  region->vtable = &directTable;
  int status = save_pcx_pf(packfile, region, palette);
  region->vtable = ownTable;
  pack_fclose(packfile);
  if (writer.outOfMemory) return EncodeOutcome::kOutOfMemory;
  if (status != 0) return EncodeOutcome::kFailed;
  try {
    out.assign(writer.begin, writer.next);
  } catch (const std::bad_alloc&) {
    return EncodeOutcome::kOutOfMemory;
  }
  return EncodeOutcome::kDone;
}

EncodeOutcome saveSubBitmap(BITMAP* bitmap, const RGB* palette, const CropRect& rect,
                            std::vector<uint8_t>& out) {
  BITMAP* region = nullptr;
  {
    std::unique_lock<std::mutex> lock = lockForSubImage();
    region = create_sub_bitmap(bitmap, rect.left, rect.top, rect.width(), rect.height());
  }
  if (region == nullptr) return EncodeOutcome::kFailed;
  EncodeOutcome outcome = saveRegion(region, palette, out);
  destroy_bitmap(region);
  return outcome;
}

}  // namespace

bool createIndexedImage(int32_t width, int32_t height, DecodedImage& image) {
  startImageLibrary();
  std::unique_ptr<LibraryImage, LibraryImageRelease> library(new (std::nothrow) LibraryImage);
  if (!library) return false;
  library->bitmap = create_bitmap_ex(8, width, height);
  if (library->bitmap == nullptr) return false;
  image.width = width;
  image.height = height;
  image.depth = 8;
  image.rows = library->bitmap->line;
  image.library = std::move(library);
  return true;
}

uint8_t* imageRow(DecodedImage& image, int32_t y) { return image.library->bitmap->line[y]; }

void setImagePalette(DecodedImage& image, const uint8_t* palette) {
  setPaletteFrom(palette, image.library->palette);
}

bool decodePcxImage(const uint8_t* file, size_t length, const PcxLayout& layout,
                    DecodedImage& image) {
  startImageLibrary();
  std::unique_ptr<LibraryImage, LibraryImageRelease> library(new (std::nothrow) LibraryImage);
  if (!library) return false;
  // The decoder sees the file only up to the end of the image data: it then
  // finds no palette marker and leaves the palette to setPaletteFrom.
  MemoryReader reader(file, layout.dataEnd);
  PACKFILE* packfile = pack_fopen_vtable(&kMemoryReaderTable, &reader);
  if (packfile == nullptr) return false;
  library->bitmap = load_pcx_pf(packfile, library->palette);
  pack_fclose(packfile);
  if (library->bitmap == nullptr) return false;
  if (layout.isEightBit()) setPaletteFrom(file + length - kPcxPaletteBytes, library->palette);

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
  LibraryImage& library = *image.library;
  return saveSubBitmap(library.bitmap, library.palette, rect, out);
}

void copyRgbRow(const DecodedImage& image, int32_t y, uint8_t* rgb) {
  BITMAP* bitmap = image.library->bitmap;
  const int depth = bitmap_color_depth(bitmap);
  for (int x = 0; x < bitmap->w; ++x, rgb += 3) {
    const int pixel = getpixel(bitmap, x, y);
    rgb[0] = static_cast<uint8_t>(getr_depth(depth, pixel));
    rgb[1] = static_cast<uint8_t>(getg_depth(depth, pixel));
    rgb[2] = static_cast<uint8_t>(getb_depth(depth, pixel));
  }
}

EncodeOutcome encodePcxWithPalette(const DecodedImage& image, const CropRect& rect,
                                   const uint8_t* palette, std::vector<uint8_t>& out) {
  EncodeOutcome outcome = encodePcxRegion(image, rect, out);
  if (outcome != EncodeOutcome::kDone) return outcome;
  if (out.size() < kPcxHeaderBytes + kPcxPaletteBytes + 1) return EncodeOutcome::kFailed;
  std::copy(palette, palette + kPcxPaletteBytes,
            out.end() - static_cast<std::ptrdiff_t>(kPcxPaletteBytes));
  return EncodeOutcome::kDone;
}

}  // namespace celbind
