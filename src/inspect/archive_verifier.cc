/*
 * Checks a loaded archive and turns each broken rule into a fault with a sprite number, an offset
 * and a message. verifyArchive runs the steps in a fixed order: header fields, then each sprite,
 * then how the chain ended, then the header's counts. They all append through one FaultList to the
 * same vector, so the report keeps that order. A file shorter than the header stops the check at
 * once, while a missing signature skips only the header's fields and counts. renderVerification
 * then writes the faults as lines and adds the verdict.
 */
#include "inspect/archive_verifier.h"

#include <algorithm>

#include "common/format.h"
#include "archive/archive_records.h"
#include "inspect/palette_sources.h"

namespace celbind {

namespace {

// The width behind int64_t differs between platforms, while %lld needs exactly long long, so
// 64-bit values pass through here on their way to format.
long long ll(int64_t value) { return static_cast<long long>(value); }

// Holds a reference, not a copy: the vector handed in must outlive the list. In verifyArchive both
// are locals and the vector belongs to the result.
class FaultList {
 public:
  explicit FaultList(std::vector<ArchiveFault>& faults) : faults_(faults) {}

  // The number -1 is what makes describeFault print "header: " and leave the offset out.
  void header(const std::string& message) { faults_.push_back({-1, 0, message}); }
  void sprite(const SpriteEntry& sprite, const std::string& message) {
    faults_.push_back({sprite.number, sprite.offset, message});
  }

 private:
  std::vector<ArchiveFault>& faults_;
};

// The bytes 0, 1, 0, 1 give "00 01 00 01", the same form in which the version message quotes the
// expected value.
std::string hexBytes(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += format(i == 0 ? "%02X" : " %02X", bytes[i]);
  return text;
}

// The tests are independent, so one header can add several faults. It is called only when the
// signature was found, since a placeholder's fields say nothing.
void checkHeaderFields(const ArchiveContents& archive, FaultList& faults) {
  if (!archive.versionMatches) {
    faults.header("version bytes are " + hexBytes(archive.versionBytes(), sizeof kArchiveVersion) + ", not 00 01 00 01");
  }
  if (archive.firstSubheaderOffset != static_cast<int32_t>(kArchiveHeaderSize)) {
    faults.header(format("firstSubheaderOffset is %d, not 512", archive.firstSubheaderOffset));
  }
  if (archive.subheaderSize != static_cast<int32_t>(kSubheaderSize)) {
    faults.header(format("subheaderSize is %d, not 32", archive.subheaderSize));
  }
  if (archive.rawPaletteType > 1) {
    faults.header(format("paletteType is %d, neither 0 nor 1", archive.rawPaletteType));
  }
  if (!archive.headerReservedZero) faults.header("reserved header bytes 33 to 511 are not all zero");
}

// The counts can only be judged against a chain that was walked whole.
void checkHeaderCounts(const ArchiveContents& archive, FaultList& faults) {
  // Widened to 64 bits so that the number of sprites is not narrowed before it is compared.
  const int64_t walked = static_cast<int64_t>(archive.sprites.size());
  if (archive.header.imageCount != walked) {
    faults.header(format("imageCount is %d, but the chain holds %lld subheaders",
                         archive.header.imageCount, ll(walked)));
  }
  const int32_t groups = distinctGroupCount(archive);
  if (archive.header.groupCount != groups) {
    faults.header(format("groupCount is %d, but the sprites use %d distinct groups",
                         archive.header.groupCount, groups));
  }
}

// A link must point backwards and at a sprite with data of its own. For sprite 3 the targets 0 to
// 2 are in range; sprite 0 can never pass, because no number is both at least 0 and below 0.
void checkLink(const ArchiveContents& archive, const SpriteEntry& sprite, bool lengthKnown, FaultList& faults) {
  const int32_t target = sprite.subheader.linkIndex;
  if (lengthKnown && sprite.storedLength != 0) {
    faults.sprite(sprite, format("linked sprite (dataLength 0) has %lld stored bytes", ll(sprite.storedLength)));
  }
  // The range test has to come first, since the next branch uses the target as an index into the
  // sprites.
  if (target < 0 || target >= sprite.number) {
    faults.sprite(sprite, format("links to sprite %d, which is not an earlier sprite", target));
  } else if (archive.sprites[static_cast<size_t>(target)].isLinked()) {
    faults.sprite(sprite, format("links to sprite %d, which is itself linked", target));
  }
}

// A sprite's data may be stored whole or short of its palette. With a 768-byte palette, a
// dataLength of 2000 allows 2000 or 1232 stored bytes and nothing else.
void checkStoredData(const ArchiveContents& archive, const SpriteEntry& sprite, bool lengthKnown,
                     FaultList& faults) {
  const SpriteSubheader& sub = sprite.subheader;
  if (sub.linkIndex != 0) {
    faults.sprite(sprite, format("has data of its own but linkIndex %d, not 0", sub.linkIndex));
  }
  if (sub.dataLength < 0) {
    faults.sprite(sprite, format("dataLength %d is negative", sub.dataLength));
    // No stored length could be compared with a negative one. checkSprite still goes on to the
    // flag and the reserved bytes.
    return;
  }
  // The tests below all depend on the stored length, so none of them can be made without it.
  if (!lengthKnown) return;
  const int64_t whole = sub.dataLength;
  // Data shorter than a palette must not give a negative length: 500 gives 0 here, not -268.
  const int64_t withoutPalette = std::max<int64_t>(whole - kPaletteSize, 0);
  if (sprite.storedLength != whole && sprite.storedLength != withoutPalette) {
    faults.sprite(sprite, format("stored length %lld, expected %lld or %lld", ll(sprite.storedLength),
                                 ll(whole), ll(withoutPalette)));
  } else if (sprite.lacksPalette() && sprite.number == 0) {
    // Sprite 0 has no earlier sprite to share a palette with, so this is a fault whatever
    // samePalette says, and it is tested before that flag.
    faults.sprite(sprite, "the first sprite is stored without its palette");
  } else if (sprite.lacksPalette() && sub.samePalette == 0) {
    faults.sprite(sprite, "stored without its palette, but samePalette is 0");
  } else if (sprite.lacksPalette() && storedWithoutPaletteTrailer(archive, sprite)) {
    // Its last 768 bytes were image data: the stored image is cut short.
    faults.sprite(sprite, "a PCX file of a kind without palette is stored without its last 768 bytes");
  }
}

void checkSprite(const ArchiveContents& archive, const SpriteEntry& sprite, bool lengthKnown,
                 FaultList& faults) {
  if (sprite.isLinked()) {
    checkLink(archive, sprite, lengthKnown, faults);
  } else {
    checkStoredData(archive, sprite, lengthKnown, faults);
  }
  // Applies to linked sprites as well. A value of 2 gets past the test for 0 in checkStoredData
  // and is caught here.
  if (sprite.subheader.samePalette > 1) {
    faults.sprite(sprite, format("samePalette is %d, neither 0 nor 1", sprite.subheader.samePalette));
  }
  if (!sprite.reservedZero) faults.sprite(sprite, "reserved subheader bytes 19 to 31 are not all zero");
}

// Adds at most one fault. A chain that ends at the file's end needs none, and a short header is
// reported by verifyArchive itself.
void checkChainEnd(const ArchiveContents& archive, FaultList& faults) {
  const int64_t fileLength = static_cast<int64_t>(archive.bytes.size());
  switch (archive.chainEnd) {
    case ChainEnd::AtFileEnd:
    case ChainEnd::HeaderTooShort:
      return;
    case ChainEnd::CutSubheader: {
      SpriteEntry missing;
      missing.number = static_cast<int32_t>(archive.sprites.size());
      missing.offset = archive.chainEndOffset;
      faults.sprite(missing, format("only %lld bytes left, too few for a subheader",
                                    ll(fileLength - archive.chainEndOffset)));
      return;
    }
    case ChainEnd::NotAdvancing: {
      SpriteEntry stuck;
      stuck.number = static_cast<int32_t>(archive.sprites.size());
      stuck.offset = archive.chainEndOffset;
      // This subheader is not among the sprites either, so it is decoded again from the file's
      // bytes; a whole subheader must lie at that offset.
      const int32_t next = decodeSubheader(archive.bytes.data() + stuck.offset).nextOffset;
      faults.sprite(stuck, format("nextOffset %d does not lie past the subheader's own end (%lld)", next,
                                  ll(stuck.offset + static_cast<int64_t>(kSubheaderSize))));
      return;
    }
    case ChainEnd::PastFileEnd: {
      // Here the sprite itself was walked, and it is the last one, so the fault takes its number
      // and offset. The list must not be empty in this case.
      const SpriteEntry& last = archive.sprites.back();
      faults.sprite(last, format("nextOffset %d lies past the end of the file (%lld bytes)",
                                 last.subheader.nextOffset, ll(fileLength)));
      return;
    }
  }
}

}  // namespace

Verification verifyArchive(const ArchiveContents& archive) {
  Verification result;
  FaultList faults(result.faults);
  if (!archive.headerComplete) {
    faults.header(format("the file is %zu bytes long, shorter than the 512-byte header", archive.bytes.size()));
    // Returns with unfinished still false: a file this short counts as a fault, not as a run that
    // stopped early.
    return result;
  }
  result.unfinished = !archive.signatureFound;
  if (!result.unfinished) checkHeaderFields(archive, faults);
  const bool lastIsCut = archive.chainEnd == ChainEnd::PastFileEnd;
  for (const SpriteEntry& sprite : archive.sprites) {
    // The last sprite's nextOffset points past the file, so its stored length cannot be judged.
    // The sprite is recognised by its address, which works only while the loop variable is a
    // reference.
    const bool lengthKnown = !(lastIsCut && &sprite == &archive.sprites.back());
    checkSprite(archive, sprite, lengthKnown, faults);
  }
  checkChainEnd(archive, faults);
  if (!result.unfinished && archive.chainEnd == ChainEnd::AtFileEnd) checkHeaderCounts(archive, faults);
  return result;
}

// Any negative number is taken as the header, not just -1.
std::string describeFault(const ArchiveFault& fault) {
  if (fault.spriteNumber < 0) return "header: " + fault.message;
  return format("sprite %d at offset %lld: ", fault.spriteNumber, ll(fault.offset)) + fault.message;
}

std::string renderVerification(const ArchiveContents& archive, const Verification& verification) {
  std::string report;
  for (const ArchiveFault& fault : verification.faults) report += describeFault(fault) + "\n";
  if (verification.unfinished) {
    report += "unfinished archive: no signature, the header is still the placeholder of a run "
              "that did not finish\n";
  }
  const size_t sprites = archive.sprites.size();
  if (verification.sound()) {
    report += format("sound: %zu sprites\n", sprites);
    return report;
  }
  // Reached only when something is wrong, so at least one of the next two parts is added. An
  // unfinished archive with two faults and five sprites ends in "not sound: unfinished, 2 faults,
  // 5 sprites walked".
  std::string verdict = "not sound: ";
  if (verification.unfinished) verdict += "unfinished, ";
  const size_t count = verification.faults.size();
  // The count is left out when there are no faults and the archive is merely unfinished.
  if (count > 0) verdict += format("%zu %s, ", count, count == 1 ? "fault" : "faults");
  report += verdict + format("%zu sprites walked\n", sprites);
  return report;
}

}  // namespace celbind
