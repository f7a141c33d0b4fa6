/*
 * Walks an archive's chain of subheaders once and reports faults, which make it not sound, and
 * warnings, which do not. verifyArchive checks the header fields, then each sprite against those
 * before it, then how the chain ended, and last the header's counts. FaultList and WarningList
 * share one Verification: they count each finding there and pass it to a sink or store it. Each
 * warning also notes how many faults came before it, which lets renderVerification rebuild from
 * two lists the order that writeVerification prints directly.
 */
#include "archive/archive_verifier.h"

#include <algorithm>

#include "common/format.h"
#include "archive/archive_records.h"
#include "archive/palette_sources.h"
#include "archive/repeated_numbers.h"
#include "image/pcx_check.h"
#include "image/pcx_kind.h"

namespace celbind {

namespace {

// int64_t is not long long on every platform, while %lld demands exactly that type.
long long ll(int64_t value) { return static_cast<long long>(value); }

// Counts each fault before passing it on, so faultCount holds with or without a sink, while the
// faults vector stays empty when there is one. It keeps references only: the result and the sink
// must outlive it.
class FaultList {
 public:
  FaultList(Verification& result, const FaultSink& sink) : result_(result), sink_(sink) {}

  void header(const std::string& message) { add({-1, 0, message}); }
  void sprite(const SpriteEntry& sprite, const std::string& message) {
    add({sprite.number, sprite.offset, message});
  }

 private:
  void add(const ArchiveFault& fault) {
    ++result_.faultCount;
    if (sink_) {
      sink_(fault);
    } else {
      result_.faults.push_back(fault);
    }
  }

  Verification& result_;
  const FaultSink& sink_;
};

class WarningList {
 public:
  WarningList(Verification& result, const WarningSink& sink, bool collect)
      : result_(result), sink_(sink), collect_(collect) {}

  void sprite(const SpriteEntry& sprite, const std::string& message) {
    ++result_.warningCount;
    // The fault count is copied at this moment. A sprite's faults are checked before its warnings,
    // so the number takes in that sprite's own faults.
    const ArchiveWarning warning{sprite.number, message, result_.faultCount};
    if (sink_) {
      sink_(warning);
    } else if (collect_) {
      result_.warnings.push_back(warning);
    }
  }

 private:
  Verification& result_;
  const WarningSink& sink_;
  bool collect_;
};

// Which of the sprites walked so far are linked: a link must name an
// earlier sprite stored with data. One bit a sprite.
class LinkedSprites {
 public:
  // The position in the vector serves as the sprite's number, so this must be called once for each
  // sprite, in the order of the walk.
  void add(const SpriteEntry& sprite) { linked_.push_back(sprite.isLinked()); }
  // There is no bounds check: the number must belong to a sprite already added. checkLink rules
  // out negative and later targets before it asks.
  bool isLinked(int32_t number) const { return linked_[static_cast<size_t>(number)]; }

 private:
  std::vector<bool> linked_;
};

std::string hexBytes(const uint8_t* bytes, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += format(i == 0 ? "%02X" : " %02X", bytes[i]);
  return text;
}

// The fields are tested independently, so one header can yield up to five faults. It is called
// only when the signature was found, since a placeholder header would fail for no useful reason.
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
  const int64_t walked = archive.spriteCount;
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

// Sprite 5 may link to 0 through 4, and then only to one that is not linked itself, so a link is
// resolved in one step. Sprite 0 can never link validly, as no target lies before it. The range
// test must come first because it keeps the lookup in `earlier` within bounds.
void checkLink(const LinkedSprites& earlier, const SpriteEntry& sprite, bool lengthKnown, FaultList& faults) {
  const int32_t target = sprite.subheader.linkIndex;
  if (lengthKnown && sprite.storedLength != 0) {
    faults.sprite(sprite, format("linked sprite (dataLength 0) has %lld stored bytes", ll(sprite.storedLength)));
  }
  if (target < 0 || target >= sprite.number) {
    faults.sprite(sprite, format("links to sprite %d, which is not an earlier sprite", target));
  } else if (earlier.isLinked(target)) {
    faults.sprite(sprite, format("links to sprite %d, which is itself linked", target));
  }
}

// Data may be stored whole or without the palette: a dataLength of 900 allows 900 or 132 stored
// bytes. The tests on the stored length form one chain, so a sprite gets at most one fault from
// them, and the palette questions arise only once the length fits.
void checkStoredData(const ArchiveContents& archive, const SpriteEntry& sprite, bool lengthKnown,
                     FaultList& faults) {
  const SpriteSubheader& sub = sprite.subheader;
  if (sub.linkIndex != 0) {
    faults.sprite(sprite, format("has data of its own but linkIndex %d, not 0", sub.linkIndex));
  }
  if (sub.dataLength < 0) {
    faults.sprite(sprite, format("dataLength %d is negative", sub.dataLength));
    // With a negative dataLength there is no expected length to compare with, so the remaining
    // tests are skipped.
    return;
  }
  if (!lengthKnown) return;
  const int64_t whole = sub.dataLength;
  // The floor of zero keeps a dataLength of 500 from giving an expected length of -268.
  const int64_t withoutPalette = std::max<int64_t>(whole - kPaletteSize, 0);
  if (sprite.storedLength != whole && sprite.storedLength != withoutPalette) {
    faults.sprite(sprite, format("stored length %lld, expected %lld or %lld", ll(sprite.storedLength),
                                 ll(whole), ll(withoutPalette)));
  } else if (sprite.lacksPalette() && sprite.number == 0) {
    faults.sprite(sprite, "the first sprite is stored without its palette");
  } else if (sprite.lacksPalette() && sub.samePalette == 0) {
    faults.sprite(sprite, "stored without its palette, but samePalette is 0");
  } else if (sprite.lacksPalette() && storedWithoutPaletteTrailer(archive, sprite)) {
    // Its last 768 bytes were image data: the stored image is cut short.
    faults.sprite(sprite, "a PCX file of a kind without palette is stored without its last 768 bytes");
  }
}

void checkSprite(const ArchiveContents& archive, const LinkedSprites& earlier, const SpriteEntry& sprite,
                 bool lengthKnown, FaultList& faults) {
  if (sprite.isLinked()) {
    checkLink(earlier, sprite, lengthKnown, faults);
  } else {
    checkStoredData(archive, sprite, lengthKnown, faults);
  }
  if (sprite.subheader.samePalette > 1) {
    faults.sprite(sprite, format("samePalette is %d, neither 0 nor 1", sprite.subheader.samePalette));
  }
  if (!sprite.reservedZero) faults.sprite(sprite, "reserved subheader bytes 19 to 31 are not all zero");
}

// Storing a file unchanged is what a plain run does with any graphic file,
// so data that cannot be a PCX image are no damage, only likely a mistake;
// so is a PCX image of a kind that readers of 8-bit archives cannot show.
// The stored data's header tells which; "" when neither.
std::string storedDataWarning(const ArchiveContents& archive, const SpriteEntry& sprite) {
  // This test also ensures that the header read below stays within the sprite's stored bytes.
  if (sprite.storedLength < static_cast<int64_t>(kPcxHeaderBytes)) return "not a PCX image";
  uint8_t header[kPcxHeaderBytes];
  archive.readStored(sprite, 0, header, sizeof header);
  if (!hasPcxHeader(header, sizeof header)) return "not a PCX image";
  const std::string kind = pcxKindReadersCannotShow(header, sizeof header);
  return kind.empty() ? "" : unshownPcxWords(kind);
}

// One sprite can get two warnings, one for its numbers and one for its data. The numbers are
// looked up before the early return, so linked and cut sprites take part in that comparison too.
void warnOfSprite(const ArchiveContents& archive, RepeatedNumbers& numbers, const SpriteEntry& sprite,
                  bool lengthKnown, WarningList& warnings) {
  const int32_t earlier = numbers.firstWithSameNumbers(sprite);
  if (earlier >= 0) warnings.sprite(sprite, format("same group and image as sprite %d", earlier));
  // A linked sprite has no data of its own, a cut one has no reliable length, and a negative
  // dataLength is already a fault.
  if (sprite.isLinked() || !lengthKnown || sprite.subheader.dataLength < 0) return;
  const std::string stored = storedDataWarning(archive, sprite);
  if (!stored.empty()) warnings.sprite(sprite, stored);
}

// Turns the way the walk stopped into at most one fault. A cut or stuck subheader was never
// yielded as a sprite, so it gets the next number: after sprites 0 to 2 the fault names sprite 3.
// A nextOffset past the end of the file belongs to the last sprite that was yielded.
void checkChainEnd(const ArchiveContents& archive, const SpriteEntry& last, FaultList& faults) {
  const int64_t fileLength = archive.fileLength;
  switch (archive.chainEnd) {
    case ChainEnd::AtFileEnd:
    case ChainEnd::HeaderTooShort:
      return;
    case ChainEnd::CutSubheader: {
      // Number and offset are enough here, since FaultList::sprite reads nothing else from the
      // entry.
      SpriteEntry missing;
      missing.number = static_cast<int32_t>(archive.spriteCount);
      missing.offset = archive.chainEndOffset;
      faults.sprite(missing, format("only %lld bytes left, too few for a subheader",
                                    ll(fileLength - archive.chainEndOffset)));
      return;
    }
    case ChainEnd::NotAdvancing: {
      SpriteEntry stuck;
      stuck.number = static_cast<int32_t>(archive.spriteCount);
      stuck.offset = archive.chainEndOffset;
      const int32_t next = archive.stuckNextOffset;
      // For a subheader at offset 512 the end named in the message is 544.
      faults.sprite(stuck, format("nextOffset %d does not lie past the subheader's own end (%lld)", next,
                                  ll(stuck.offset + static_cast<int64_t>(kSubheaderSize))));
      return;
    }
    case ChainEnd::PastFileEnd: {
      faults.sprite(last, format("nextOffset %d lies past the end of the file (%lld bytes)",
                                 last.subheader.nextOffset, ll(fileLength)));
      return;
    }
  }
}

}  // namespace

Verification verifyArchive(const ArchiveContents& archive, const FaultSink& sink, const WarningSink& warningSink) {
  Verification result;
  FaultList faults(result, sink);
  // Warnings are collected only when there is no fault sink; a caller who gives just a fault sink
  // gets them as a count, which keeps memory flat.
  WarningList warnings(result, warningSink, !sink);
  RepeatedNumbers numbers;
  if (!archive.headerComplete) {
    faults.header(format("the file is %lld bytes long, shorter than the 512-byte header", ll(archive.fileLength)));
    // Without a whole header there is nothing to walk: this one fault is the result, and
    // `unfinished` stays false.
    return result;
  }
  result.unfinished = !archive.signatureFound;
  if (!result.unfinished) checkHeaderFields(archive, faults);
  LinkedSprites earlier;
  SpriteWalk walk(archive);
  // Declared outside the loop because checkChainEnd needs the last sprite after the walk.
  SpriteEntry sprite;
  while (walk.next(sprite)) {
    // The file cuts the sprite whose nextOffset lies past its end.
    const bool lengthKnown = sprite.subheader.nextOffset <= archive.fileLength;
    // The order matters: faults come before warnings because each warning records the fault count,
    // and the sprite joins `earlier` only after its own link was checked.
    checkSprite(archive, earlier, sprite, lengthKnown, faults);
    warnOfSprite(archive, numbers, sprite, lengthKnown, warnings);
    earlier.add(sprite);
  }
  checkChainEnd(archive, sprite, faults);
  if (!result.unfinished && archive.chainEnd == ChainEnd::AtFileEnd) checkHeaderCounts(archive, faults);
  return result;
}

std::string describeFault(const ArchiveFault& fault) {
  if (fault.spriteNumber < 0) return "header: " + fault.message;
  return format("sprite %d at offset %lld: ", fault.spriteNumber, ll(fault.offset)) + fault.message;
}

std::string describeWarning(const ArchiveWarning& warning) {
  return format("sprite %d: ", warning.spriteNumber) + warning.message;
}

namespace {

// Works from the counts and not from the vectors, so it reads the same whether findings were
// stored or sent to sinks. Two faults and one warning in ten sprites give "not sound: 2 faults, 1
// warning, 10 sprites walked".
std::string verdict(const ArchiveContents& archive, const Verification& verification) {
  std::string report;
  if (verification.unfinished) {
    report += "unfinished archive: no signature, the header is still the placeholder of a run "
              "that did not finish\n";
  }
  const long long sprites = ll(archive.spriteCount);
  const long long warnings = ll(verification.warningCount);
  const std::string warningCount = format("%lld %s", warnings, warnings == 1 ? "warning" : "warnings");
  if (verification.sound()) {
    report += format("sound: %lld sprites", sprites);
    report += warnings > 0 ? ", " + warningCount + "\n" : "\n";
    return report;
  }
  // Each optional part brings its own comma, so any of them can be absent without leaving a stray
  // one.
  std::string line = "not sound: ";
  if (verification.unfinished) line += "unfinished, ";
  const long long count = ll(verification.faultCount);
  if (count > 0) line += format("%lld %s, ", count, count == 1 ? "fault" : "faults");
  if (warnings > 0) line += warningCount + ", ";
  report += line + format("%lld sprites walked\n", sprites);
  return report;
}

}  // namespace

// Merges the two lists by faultsBefore: with two faults and a warning whose faultsBefore is 1, the
// output is first fault, warning, second fault. Findings that went to a sink are not in the lists,
// so they show up only in the verdict's counts.
std::string renderVerification(const ArchiveContents& archive, const Verification& verification) {
  std::string report;
  // In the order of the walk, as writeVerification reports them.
  size_t faultsDone = 0;
  const std::vector<ArchiveFault>& faults = verification.faults;
  for (const ArchiveWarning& warning : verification.warnings) {
    for (; faultsDone < faults.size() && static_cast<int64_t>(faultsDone) < warning.faultsBefore; ++faultsDone) {
      report += describeFault(faults[faultsDone]) + "\n";
    }
    report += describeWarning(warning) + "\n";
  }
  // Faults found after the last warning remain, such as those on the chain's end and the header's
  // counts.
  for (; faultsDone < faults.size(); ++faultsDone) report += describeFault(faults[faultsDone]) + "\n";
  return report + verdict(archive, verification);
}

// Both sinks are set, so the returned Verification carries the counts and `unfinished` but empty
// lists; rendering it again would give the verdict alone.
Verification writeVerification(const ArchiveContents& archive, std::ostream& out) {
  const Verification verification =
      verifyArchive(archive, [&out](const ArchiveFault& fault) { out << describeFault(fault) << "\n"; },
                    [&out](const ArchiveWarning& warning) { out << describeWarning(warning) << "\n"; });
  out << verdict(archive, verification);
  return verification;
}

}  // namespace celbind
