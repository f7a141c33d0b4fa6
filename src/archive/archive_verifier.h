#ifndef CELBIND_ARCHIVE_ARCHIVE_VERIFIER_H_
#define CELBIND_ARCHIVE_ARCHIVE_VERIFIER_H_

// Checks every guarantee a finished archive gives to a program that reads
// it, and names each breach with the sprite's number and offset.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive_reader.h"

namespace celbind {

struct ArchiveFault {
  int32_t spriteNumber = -1;  // -1: the header or the file as a whole
  int64_t offset = 0;
  std::string message;
};

// What does not damage the archive but is likely not what its maker meant:
// a sprite a game cannot tell from an earlier one, stored data that are no
// PCX image. Counted apart from the faults; a sound archive may have some.
struct ArchiveWarning {
  int32_t spriteNumber = 0;
  std::string message;
  int64_t faultsBefore = 0;  // faults found before it, for a report in the order of the walk
};

struct Verification {
  // The header is still the placeholder (no signature): the run that wrote
  // the file ended before finishing it. The header's fields are then not
  // checked, but the sprites written before the end are.
  bool unfinished = false;
  int64_t faultCount = 0;
  // Every fault, in the order found, unless verifyArchive was given a sink.
  std::vector<ArchiveFault> faults;
  int64_t warningCount = 0;
  // Every warning, in the order found, unless verifyArchive was given a
  // fault sink (then only those given to a warning sink are passed on).
  std::vector<ArchiveWarning> warnings;

  bool sound() const { return !unfinished && faultCount == 0; }
};

using FaultSink = std::function<void(const ArchiveFault&)>;
using WarningSink = std::function<void(const ArchiveWarning&)>;

// Walks the archive once. Each fault goes to `sink` as it is found, or,
// without one, into `faults`: the sink keeps memory flat however many
// faults a damaged archive holds. Warnings go to `warningSink`; without
// one, into `warnings` when there is no fault sink either, and are
// otherwise only counted.
Verification verifyArchive(const ArchiveContents& archive, const FaultSink& sink = nullptr,
                           const WarningSink& warningSink = nullptr);

// "header: ..." or "sprite 3 at offset 1234: ...".
std::string describeFault(const ArchiveFault& fault);
// "sprite 3: ...".
std::string describeWarning(const ArchiveWarning& warning);

// The report of celbind-inspect verify: one line per fault and per
// warning, a line on an unfinished archive, then the verdict.
std::string renderVerification(const ArchiveContents& archive, const Verification& verification);
// The same report written as the walk goes, for celbind-inspect verify.
Verification writeVerification(const ArchiveContents& archive, std::ostream& out);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_VERIFIER_H_
