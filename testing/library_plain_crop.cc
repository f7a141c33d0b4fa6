/*
 * Crops a PCX image with Allegro alone, entirely in memory. A table of callbacks lets the
 * library's packfile routines read from and append to a byte vector, so its own PCX loader and
 * saver run without touching the disk. The crop itself is a sub-bitmap of the loaded image, saved
 * with the palette that was loaded.
 */
#include "testing/library_plain_crop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <allegro.h>

namespace celbind::fixture {
namespace {

// One growable memory file the library both reads from and writes to.
struct MemoryFile {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};

MemoryFile& fileOf(void* userdata) { return *static_cast<MemoryFile*>(userdata); }

// The vectors belong to libraryPlainCrop, so closing has nothing to release.
int fileClose(void*) { return 0; }

int fileGetc(void* userdata) {
  MemoryFile& f = fileOf(userdata);
  return f.at < f.bytes.size() ? f.bytes[f.at++] : EOF;
}

// Only steps back: the byte is still in the vector, so c itself is not stored.
int fileUngetc(int c, void* userdata) {
  MemoryFile& f = fileOf(userdata);
  if (f.at == 0) return EOF;
  --f.at;
  return c;
}

// A negative n counts as 0 and the rest is cut to what is left: with 10 bytes, at = 8 and n = 5,
// two are copied.
long fileRead(void* p, long n, void* userdata) {
  MemoryFile& f = fileOf(userdata);
  const size_t count = std::min(static_cast<size_t>(std::max(n, 0L)), f.bytes.size() - f.at);
  std::memcpy(p, f.bytes.data() + f.at, count);
  f.at += count;
  return static_cast<long>(count);
}

int filePutc(int c, void* userdata) {
  fileOf(userdata).bytes.push_back(static_cast<uint8_t>(c));
  return c;
}

// Writes go to the end and leave the read position alone.
long fileWrite(const void* p, long n, void* userdata) {
  const uint8_t* bytes = static_cast<const uint8_t*>(p);
  fileOf(userdata).bytes.insert(fileOf(userdata).bytes.end(), bytes, bytes + std::max(n, 0L));
  return n;
}

// The offset counts forward from the current position. A skip past the end is refused and moves
// nothing.
int fileSeek(void* userdata, int offset) {
  MemoryFile& f = fileOf(userdata);
  if (offset < 0 || static_cast<size_t>(offset) > f.bytes.size() - f.at) return -1;
  f.at += static_cast<size_t>(offset);
  return 0;
}

int fileEof(void* userdata) { return fileOf(userdata).at >= fileOf(userdata).bytes.size(); }

int fileError(void*) { return 0; }

// The entries are matched by position, so their order must follow Allegro's struct.
const PACKFILE_VTABLE kMemoryFileTable = {fileClose, fileGetc, fileUngetc, fileRead, filePutc,
                                          fileWrite, fileSeek, fileEof,    fileError};

}  // namespace

namespace {
// The library's error number when this path starts it: a word of its own,
// never the C library's errno, whose address would be this thread's (the
// tool's crops may run on a second thread in the same test).
int referenceErrorNumber = 0;
}  // namespace

std::vector<uint8_t> libraryPlainCrop(const uint8_t* file, size_t length, const PlainRect& rect) {
  // Allegro is set up once per process; a system driver already in place is kept.
  if (system_driver == nullptr) install_allegro(SYSTEM_NONE, &referenceErrorNumber, atexit);
  MemoryFile source{std::vector<uint8_t>(file, file + length)};
  PACKFILE* in = pack_fopen_vtable(&kMemoryFileTable, &source);
  if (in == nullptr) return {};
  // Keeps the 8-bit pixels as palette indices instead of converting them to another depth on load.
  set_color_conversion(COLORCONV_NONE);
  PALETTE palette;
  BITMAP* bitmap = load_pcx_pf(in, palette);
  pack_fclose(in);
  if (bitmap == nullptr) return {};

  MemoryFile saved;
  // The edges are inclusive, hence the + 1: left 2 and right 5 make 4 columns.
  BITMAP* region = create_sub_bitmap(bitmap, rect.left, rect.top, rect.right - rect.left + 1,
                                     rect.bottom - rect.top + 1);
  PACKFILE* out = region != nullptr ? pack_fopen_vtable(&kMemoryFileTable, &saved) : nullptr;
  const bool done = out != nullptr && save_pcx_pf(out, region, palette) == 0;
  if (out != nullptr) pack_fclose(out);
  // The sub-bitmap shares its parent's pixels, so it goes first.
  if (region != nullptr) destroy_bitmap(region);
  destroy_bitmap(bitmap);
  // Bytes from a save that failed halfway are dropped.
  return done ? saved.bytes : std::vector<uint8_t>{};
}

}  // namespace celbind::fixture
