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

struct Verification {
  // The header is still the placeholder (no signature): the run that wrote
  // the file ended before finishing it. The header's fields are then not
  // checked, but the sprites written before the end are.
  bool unfinished = false;
  int64_t faultCount = 0;
  // Every fault, in the order found, unless verifyArchive was given a sink.
  std::vector<ArchiveFault> faults;

  bool sound() const { return !unfinished && faultCount == 0; }
};

using FaultSink = std::function<void(const ArchiveFault&)>;

// Walks the archive once. Each fault goes to `sink` as it is found, or,
// without one, into `faults`: the sink keeps memory flat however many
// faults a damaged archive holds.
Verification verifyArchive(const ArchiveContents& archive, const FaultSink& sink = nullptr);

// "header: ..." or "sprite 3 at offset 1234: ...".
std::string describeFault(const ArchiveFault& fault);

// The report of celbind-inspect verify: one line per fault, a line on an
// unfinished archive, then the verdict.
std::string renderVerification(const ArchiveContents& archive, const Verification& verification);
// The same report written as the walk goes, for celbind-inspect verify.
Verification writeVerification(const ArchiveContents& archive, std::ostream& out);

}  // namespace celbind

#endif  // CELBIND_ARCHIVE_ARCHIVE_VERIFIER_H_
