#ifndef CELBIND_INSPECT_ARCHIVE_VERIFIER_H_
#define CELBIND_INSPECT_ARCHIVE_VERIFIER_H_

// Checks every guarantee a finished archive gives to a program that reads
// it, and names each breach with the sprite's number and offset.

#include <cstdint>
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
  std::vector<ArchiveFault> faults;

  bool sound() const { return !unfinished && faults.empty(); }
};

Verification verifyArchive(const ArchiveContents& archive);

// "header: ..." or "sprite 3 at offset 1234: ...".
std::string describeFault(const ArchiveFault& fault);

// The report of celbind-inspect verify: one line per fault, a line on an
// unfinished archive, then the verdict.
std::string renderVerification(const ArchiveContents& archive, const Verification& verification);

}  // namespace celbind

#endif  // CELBIND_INSPECT_ARCHIVE_VERIFIER_H_
