#include "inspect/axes_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "archive/archive_loading.h"
#include "archive/archive_reader.h"
#include "archive/archive_records.h"
#include "archive/stored_image_size.h"
#include "common/error_words.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "inspect/archive_listing.h"
#include "inspect/axes_table.h"

namespace celbind {

namespace {

// Where the axis sits in a 32-byte subheader: x, then y, each 16 bits
// little-endian.
constexpr int64_t kAxisFieldOffset = 8;
// Two bytes for x at 8 and 9, two for y at 10 and 11.
constexpr size_t kAxisFieldSize = 4;
// No table of axes for an archive that fits in 2 GiB comes near this.
constexpr int64_t kMaxAxesFileBytes = int64_t{64} << 20;

// Returns the failing status, so that a caller can report and leave in one statement.
int refuse(std::ostream& err, const std::string& line) {
  err << "celbind-inspect: " << line << "\n";
  return kTrouble;
}

// The size of the image each sprite shows, by sprite number, filled in
// chain order: a link shows its target's, an earlier sprite that holds
// data (a link to a link shows nothing, as in the viewer page).
class ShownSizes {
 public:
  StoredImageSize add(const ArchiveContents& archive, const SpriteEntry& sprite) {
    StoredImageSize size;
    const int32_t target = sprite.subheader.linkIndex;
    if (!sprite.isLinked()) {
      size = storedImageSize(archive, sprite);
    } else if (target >= 0 && target < sprite.number && !linked_[static_cast<size_t>(target)]) {
      size = sizes_[static_cast<size_t>(target)];
    }
    if (size.width < 1 || size.width > 65535 || size.height < 1 || size.height > 65535) size = StoredImageSize{};
    sizes_.push_back(size);
    linked_.push_back(sprite.isLinked());
    return size;
  }

 private:
  std::vector<StoredImageSize> sizes_;
  std::vector<bool> linked_;
};

// A file that holds no whole header has no axes to give: refused, as an
// empty table would pass for an archive of no sprites.
bool headerMissing(const std::string& name, const ArchiveContents& archive, std::string& error) {
  if (archive.fileLength >= static_cast<int64_t>(kArchiveHeaderSize)) return false;
  error = format("%s: the file is %lld bytes long, shorter than the %zu-byte header", name.c_str(),
                 static_cast<long long>(archive.fileLength), kArchiveHeaderSize);
  return true;
}

// The break of a damaged chain, named as list names it; "" for a sound one.
std::string chainBreak(const std::string& name, const SpriteWalk& walk) {
  std::string line = chainBreakLine(walk);
  if (line.empty()) return "";
  line.pop_back();
  return name + ": " + line;
}

// The rows the chain holds; where it breaks, the rows before the break,
// then the break on `err` and status 2: a table cut short must not pass
// for the whole archive's.
int printAxes(const std::string& name, const ArchiveContents& archive, std::ostream& out, std::ostream& err) {
  std::string error;
  if (headerMissing(name, archive, error)) return refuse(err, error);
  out << kAxesHeading << "\n";
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  ShownSizes sizes;
  while (walk.next(sprite)) {
    AxisRow row;
    row.group = sprite.subheader.group;
    row.image = sprite.subheader.image;
    row.x = sprite.subheader.axisX;
    row.y = sprite.subheader.axisY;
    const StoredImageSize size = sizes.add(archive, sprite);
    row.sized = size.known;
    row.width = size.width;
    row.height = size.height;
    writeAxisRow(out, row);
  }
  error = chainBreak(name, walk);
  if (error.empty()) return kDone;
  out.flush();
  return refuse(err, error);
}

bool readAxesFile(const std::string& name, std::string& text, std::string& error) {
  FileInfo info;
  if (describeName(name, /*followLinks=*/true, info) && info.kind != FileKind::Regular) {
    error = name + ": not a regular file";
    return false;
  }
  InputFile file;
  if (!file.open(name)) {
    error = "cannot open " + name + ": " + errorWords(errno);
    return false;
  }
  if (file.size() > kMaxAxesFileBytes) {
    error = name + ": larger than 64 MiB, more than any archive's axes";
    return false;
  }
  text.resize(static_cast<size_t>(file.size()));
  if (file.readFromStart(reinterpret_cast<uint8_t*>(text.data()), text.size()) != text.size()) {
    error = "cannot read " + name + ": " + errorWords(errno);
    return false;
  }
  return true;
}

// One axis to put in place: the subheader it belongs to, and its bytes.
struct AxisPatch {
  int64_t offset = 0;  // of the axis fields in the file
  uint8_t bytes[kAxisFieldSize] = {};
};

struct NumberedSprite {
  SpriteEntry entry;
  StoredImageSize size;  // of the image it shows
};

// Each row's sprite, found by group and image. A pair no sprite has, or
// one two sprites share, is refused with the row's line; so is a sprite
// named by two rows, and a row whose size is not that of the sprite's
// image: its axis is counted from another corner (a table from an archive
// built with other options, or from the frames).
bool patchesFor(const ArchiveContents& archive, const std::string& archiveName, const std::string& table,
                const std::vector<AxisRow>& rows, std::vector<AxisPatch>& patches, int64_t& changed,
                std::string& error) {
  std::map<std::pair<int16_t, int16_t>, std::vector<NumberedSprite>> byPair;
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  ShownSizes sizes;
  while (walk.next(sprite)) {
    const StoredImageSize size = sizes.add(archive, sprite);
    byPair[{sprite.subheader.group, sprite.subheader.image}].push_back({sprite, size});
  }
  // A copy of a damaged archive would carry its damage on under a new name.
  error = chainBreak(archiveName, walk);
  if (!error.empty()) return false;
  std::map<std::pair<int16_t, int16_t>, int64_t> namedOn;
  changed = 0;
  for (const AxisRow& row : rows) {
    const auto where = format("%s: line %lld: group %d image %d", table.c_str(), static_cast<long long>(row.line),
                              row.group, row.image);
    const auto found = byPair.find({row.group, row.image});
    if (found == byPair.end()) {
      error = where + " names no sprite";
      return false;
    }
    if (found->second.size() > 1) {
      error = format("%s is shared by sprites %d and %d; an axis cannot be given to one of them by its numbers",
                     where.c_str(), found->second[0].entry.number, found->second[1].entry.number);
      return false;
    }
    const auto [earlier, first] = namedOn.emplace(found->first, row.line);
    if (!first) {
      error = format("%s was named already on line %lld", where.c_str(), static_cast<long long>(earlier->second));
      return false;
    }
    const SpriteEntry& target = found->second[0].entry;
    const StoredImageSize& size = found->second[0].size;
    if (row.sized && (!size.known || size.width != row.width || size.height != row.height)) {
      error = format("%s: the axis is counted in an image of %d x %d, but sprite %d's is %s: the table "
                     "belongs to an archive built with other options (-c crops), or to the frames",
                     where.c_str(), row.width, row.height, target.number,
                     size.known ? format("%d x %d", size.width, size.height).c_str() : "unreadable");
      return false;
    }
    if (target.subheader.axisX != row.x || target.subheader.axisY != row.y) ++changed;
    AxisPatch patch;
    patch.offset = target.offset + kAxisFieldOffset;
    const uint16_t x = static_cast<uint16_t>(row.x), y = static_cast<uint16_t>(row.y);
    patch.bytes[0] = static_cast<uint8_t>(x & 0xff);
    patch.bytes[1] = static_cast<uint8_t>(x >> 8);
    patch.bytes[2] = static_cast<uint8_t>(y & 0xff);
    patch.bytes[3] = static_cast<uint8_t>(y >> 8);
    patches.push_back(patch);
  }
  std::sort(patches.begin(), patches.end(), [](const AxisPatch& a, const AxisPatch& b) { return a.offset < b.offset; });
  return true;
}

// The archive's bytes in order, the axis fields replaced on the way, so
// that memory stays one read-ahead block whatever the archive's size.
bool writePatchedCopy(const ArchiveContents& archive, const std::vector<AxisPatch>& patches, const std::string& name,
                      bool force, std::string& error) {
  NewFile file;
  if (!createOutput(file, name, force, error)) return false;
  std::FILE* stream = file.stream();
  std::vector<uint8_t> piece;
  int64_t at = 0;
  size_t next = 0;  // the first patch that may still reach the pieces to come
  bool written = true;
  archive.source->visit(0, static_cast<size_t>(archive.fileLength), [&](const uint8_t* bytes, size_t length) {
    piece.assign(bytes, bytes + length);
    const int64_t end = at + static_cast<int64_t>(length);
    while (next < patches.size() && patches[next].offset + static_cast<int64_t>(kAxisFieldSize) <= at) ++next;
    for (size_t p = next; p < patches.size() && patches[p].offset < end; ++p) {
      for (size_t i = 0; i < kAxisFieldSize; ++i) {
        const int64_t position = patches[p].offset + static_cast<int64_t>(i);
        if (position >= at && position < end) piece[static_cast<size_t>(position - at)] = patches[p].bytes[i];
      }
    }
    if (written) written = std::fwrite(piece.data(), 1, piece.size(), stream) == piece.size();
    at = end;
  });
  written = written && std::fflush(stream) == 0 && !std::ferror(stream) && file.finish();
  if (written) return true;
  error = "cannot write " + name + ": " + errorWords(errno);
  file.discard();
  return false;
}

int setAxes(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  const std::string table = line.value("--set");
  const std::string& archiveName = line.operands[0];
  const std::string& outName = line.operands[1];
  const bool force = line.has("--force");
  std::string error;
  // The table is refused as an output too: written over, the fix it holds
  // would be lost.
  if (outputRefused(archiveName, {outName}, force, error)) return refuse(err, error);
  if (outputRefused(table, {outName}, force, error)) return refuse(err, outName + " is the axes file itself");
  std::string text;
  if (!readAxesFile(table, text, error)) return refuse(err, error);
  std::vector<AxisRow> rows;
  if (!readAxesTable(text, rows, error)) return refuse(err, table + ": " + error);
  ArchiveContents archive;
  if (!loadArchive(archiveName, archive, err)) return kTrouble;
  if (headerMissing(archiveName, archive, error)) return refuse(err, error);
  std::vector<AxisPatch> patches;
  int64_t changed = 0;
  if (!patchesFor(archive, archiveName, table, rows, patches, changed, error)) return refuse(err, error);
  if (!writePatchedCopy(archive, patches, outName, force, error)) return refuse(err, error);
  out << format("wrote %s: %lld of %zu rows changed an axis\n", outName.c_str(), static_cast<long long>(changed),
                rows.size());
  return kDone;
}

}  // namespace

int runAxes(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  const bool setting = line.has("--set");
  if (line.operands.size() != (setting ? 2u : 1u) || (!setting && line.has("--force"))) {
    err << kAxesUsage;
    return kTrouble;
  }
  if (setting) return setAxes(line, out, err);
  ArchiveContents archive;
  if (!loadArchive(line.operands[0], archive, err)) return kTrouble;
  return printAxes(line.operands[0], archive, out, err);
}

}  // namespace celbind
