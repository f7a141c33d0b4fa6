#include "inspect/archive_listing.h"

#include <charconv>
#include <sstream>
#include <string_view>
#include <vector>

#include "archive/repeated_numbers.h"
#include "archive/stored_image_size.h"
#include "common/format.h"

namespace celbind {

namespace {

// int64_t is plain long on some platforms, while %lld needs a long long argument; values printed
// with %lld go through here.
long long ll(int64_t value) { return static_cast<long long>(value); }

// The XXH3 64-bit hash of the stored bytes, 16 hexadecimal digits.
std::string hashText(const ArchiveContents& archive, const SpriteEntry& sprite) {
  return format("%016llx", static_cast<unsigned long long>(storedDataHash(archive, sprite)));
}

// One row of the listing, put together field by field: a listing has a row
// for each of tens of thousands of sprites, and formatting them through
// printf took a third of its time.
class RowText {
 public:
  // `value` right-aligned in `width` columns.
  void number(int64_t value, int width) {
    // The longest int64_t, -9223372036854775808, takes 20 characters, so the conversion always
    // fits and its error code need not be looked at.
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    text(std::string_view(digits, static_cast<size_t>(end.ptr - digits)), width);
  }
  // `value` in 16 hexadecimal digits, leading zeros kept.
  void hex16(uint64_t value) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value, 16);
    const size_t length = static_cast<size_t>(end.ptr - digits);
    // std::to_chars writes no leading zeros, so they are added first: 0x1f gives 14 zeros and then
    // "1f".
    text_.append(16 - length, '0');
    text_.append(digits, length);
  }
  // `value` right-aligned in `width` columns (left-aligned when negative).
  void text(std::string_view value, int width) {
    const size_t columns = static_cast<size_t>(width < 0 ? -width : width);
    // The comparison keeps the unsigned subtraction from wrapping. A value wider than its column
    // is written whole and pushes the rest of the row to the right; width 0 writes the value
    // without padding.
    const size_t padding = value.size() < columns ? columns - value.size() : 0;
    if (width > 0) text_.append(padding, ' ');
    text_.append(value);
    if (width < 0) text_.append(padding, ' ');
  }
  void gap(size_t spaces) { text_.append(spaces, ' '); }
  const std::string& str() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

std::string paletteWord(uint8_t samePalette) {
  if (samePalette == 0) return "own";
  if (samePalette == 1) return "previous";
  // An unexpected value is shown as a number, so 7 gives "?7" and cannot be mistaken for a known
  // setting.
  return format("?%d", samePalette);
}

std::string headerLine(const ArchiveContents& archive) {
  if (!archive.headerComplete) {
    return format("header: missing, the file is %lld bytes long\n", ll(archive.fileLength));
  }
  // Tested after completeness and before any field is printed, so header fields are shown only for
  // a complete header with its signature.
  if (!archive.signatureFound) {
    return "header: unfinished, no signature (the placeholder of a run that did not finish)\n";
  }
  const ArchiveHeader& header = archive.header;
  const uint8_t* version = archive.versionBytes();
  const char* paletteName = archive.rawPaletteType == 0 ? "individual"
                            : archive.rawPaletteType == 1 ? "shared"
                                                          : "unknown";
  return format("header: imageCount %d, groupCount %d, paletteType %d (%s), version %02X %02X %02X %02X, "
                "firstSubheaderOffset %d, subheaderSize %d\n",
                header.imageCount, header.groupCount, archive.rawPaletteType, paletteName, version[0],
                version[1], version[2], version[3], archive.firstSubheaderOffset, archive.subheaderSize);
}

// After a row whose group and image a game cannot tell from an earlier
// sprite's.
std::string repeatMark(int32_t earlier) {
  // A negative number means that no earlier sprite has the same group and image; the row then ends
  // without a note.
  return earlier < 0 ? "" : format("  same group and image as sprite %d", earlier);
}

// A sprite's row, written over `row`.
void writeSpriteRow(const ArchiveContents& archive, const SpriteEntry& sprite, int32_t sameNumbersAs,
                    RowText& row) {
  const SpriteSubheader& sub = sprite.subheader;
  const StoredImageSize extent = storedImageSize(archive, sprite);
  row.clear();
  row.number(sprite.number, 6);
  row.gap(1);
  row.number(sprite.offset, 10);
  for (const int32_t value : {int32_t{sub.group}, int32_t{sub.image}, int32_t{sub.axisX}, int32_t{sub.axisY}}) {
    row.gap(1);
    row.number(value, 6);
  }
  row.gap(1);
  if (sprite.isLinked()) row.number(sub.linkIndex, 6); else row.text("-", 6);
  row.gap(1);
  row.number(sub.dataLength, 10);
  row.gap(1);
  row.number(sprite.storedLength, 10);
  row.gap(2);
  row.text(paletteWord(sub.samePalette), -8);
  for (const int32_t value : {extent.width, extent.height}) {
    row.gap(1);
    if (extent.known) row.number(value, 6); else row.text("-", 6);
  }
  row.gap(2);
  if (sprite.isLinked()) row.text("-", 0); else row.hex16(storedDataHash(archive, sprite));
  row.text(repeatMark(sameNumbersAs), 0);
  row.text("\n", 0);
}

// Counted as the listing walks, so that the walk needs no other before it.
struct Totals {
  int64_t sprites = 0, linked = 0, withoutPalette = 0, storedBytes = 0;
  int32_t groups = 0;  // distinct group numbers, as stored in 16 bits
  // One flag for each 16-bit value, so counting a group takes one lookup however many sprites
  // there are.
  std::vector<bool> seenGroups = std::vector<bool>(65536, false);

  void add(const SpriteEntry& sprite) {
    ++sprites;
    if (sprite.isLinked()) ++linked;
    if (sprite.lacksPalette()) ++withoutPalette;
    // Adds the bytes really stored, not the declared dataLength: a sprite that declares 900 but
    // stores 132 adds 132.
    storedBytes += sprite.storedLength;
    // The cast keeps the index within 0 to 65535; a group of -1 would use slot 65535.
    const size_t slot = static_cast<uint16_t>(sprite.subheader.group);
    if (!seenGroups[slot]) {
      seenGroups[slot] = true;
      ++groups;
    }
  }
};

std::string totalsLine(const Totals& totals) {
  const int64_t total = totals.sprites, linked = totals.linked, withoutPalette = totals.withoutPalette;
  const int64_t storedBytes = totals.storedBytes;
  // "With data" means not linked, so an unlinked sprite counts there even if its stored length is
  // 0.
  return format("totals: %lld sprites, %lld with data, %lld linked, %lld without palette, %d groups, "
                "%lld bytes of data\n",
                ll(total), ll(total - linked), ll(linked), ll(withoutPalette), totals.groups,
                ll(storedBytes));
}


std::string csvRow(const ArchiveContents& archive, const SpriteEntry& sprite) {
  const SpriteSubheader& sub = sprite.subheader;
  const StoredImageSize extent = storedImageSize(archive, sprite);
  const std::string size = extent.known ? format("%d,%d", extent.width, extent.height) : ",";
  return format("%d,%lld,%d,%d,%lld,%d,%d,%d,%d,%d,%d,%d,%s,%s\n", sprite.number, ll(sprite.offset),
                sub.nextOffset, sub.dataLength, ll(sprite.storedLength), sub.axisX, sub.axisY, sub.group,
                sub.image, sub.linkIndex, sprite.isLinked() ? 1 : 0, sub.samePalette, size.c_str(),
                hashText(archive, sprite).c_str());
}

// Takes either writer, as both have the same signature.
std::string renderWith(void (*write)(const ArchiveContents&, std::ostream&), const ArchiveContents& archive) {
  std::ostringstream text;
  write(archive, text);
  return text.str();
}

}  // namespace

void writeListing(const ArchiveContents& archive, std::ostream& out) {
  out << format("file: %lld bytes\n", ll(archive.fileLength)) << headerLine(archive);
  out << format("%6s %10s %6s %6s %6s %6s %6s %10s %10s  %-8s %6s %6s  %s\n", "sprite", "offset", "group",
                "image", "axisX", "axisY", "link", "dataLength", "stored", "palette", "width", "height",
                "xxh3_64");
  Totals totals;
  RepeatedNumbers numbers;
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  RowText row;
  // The stream is tested before the walk moves on, so a failed write stops the loop before another
  // subheader is read.
  while (out && walk.next(sprite)) {
    // Asked once for each sprite in chain order, and the one RowText is reused for all rows.
    writeSpriteRow(archive, sprite, numbers.firstWithSameNumbers(sprite), row);
    out << row.str();
    totals.add(sprite);
  }
  out << totalsLine(totals) << chainBreakLine(walk);
}

// Has no totals and no chain line: every line after the column names is a sprite, and a broken
// chain simply ends the rows.
void writeCsv(const ArchiveContents& archive, std::ostream& out) {
  out << "sprite,offset,nextOffset,dataLength,storedLength,axisX,axisY,group,image,linkIndex,linked,"
         "samePalette,width,height,xxh3_64\n";
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (out && walk.next(sprite)) out << csvRow(archive, sprite);
}

// Meant to be called once the walk has ended, since it reports where and why the walk stopped.
std::string chainBreakLine(const SpriteWalk& walk) {
  const long long at = ll(walk.endOffset());
  switch (walk.end()) {
    case ChainEnd::CutSubheader:
      return format("chain: breaks at offset %lld, too few bytes left for a subheader\n", at);
    case ChainEnd::NotAdvancing:
      return format("chain: breaks at offset %lld, nextOffset does not move forward\n", at);
    case ChainEnd::PastFileEnd:
      return format("chain: breaks at offset %lld, nextOffset lies past the end of the file\n", at);
    case ChainEnd::AtFileEnd:
    // A header that is too short adds nothing here, because headerLine has already reported it.
    case ChainEnd::HeaderTooShort:
      break;
  }
  return "";
}

std::string renderListing(const ArchiveContents& archive) { return renderWith(writeListing, archive); }

std::string renderCsv(const ArchiveContents& archive) { return renderWith(writeCsv, archive); }

}  // namespace celbind
