/*
 * Runs looksLikeArchive over one table of byte strings: a finished and an unfinished archive from
 * ArchiveBuilder, cuts of them, and copies with a single byte changed. The buffer overload is the
 * one called.
 */
#include "archive/archive_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/archive_fixture.h"

namespace celbind {
namespace {

using fixture::ArchiveBuilder;
using fixture::patternBytes;

// Takes the vector by value, so the caller's archive stays unchanged and can serve several cases;
// `offset` must lie inside it.
std::vector<uint8_t> withByte(std::vector<uint8_t> bytes, size_t offset, uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

TEST(ArchiveKindTest, SignatureOrZeroPlaceholderMakeAnArchiveAndNothingElse) {
  ArchiveBuilder builder;
  builder.addWhole(1, 0, patternBytes(100, 1));
  const std::vector<uint8_t> finished = builder.finished();
  const std::vector<uint8_t> unfinished = builder.unfinished();
  const std::vector<uint8_t> header(finished.begin(), finished.begin() + 512);
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    bool archive;
  };
  // The cuts at 12 and 11 bytes sit on either side of the signature's end: eleven bytes of it are
  // neither a whole match nor zeros. A changed signature byte fails the same way, because the
  // header is then not all zero either.
  const std::vector<Case> cases = {
      {"finished", finished, true},
      {"finished, header alone", header, true},
      {"finished, cut inside its header", std::vector<uint8_t>(finished.begin(), finished.begin() + 12), true},
      {"finished, cut inside its signature", std::vector<uint8_t>(finished.begin(), finished.begin() + 11), false},
      {"unfinished", unfinished, true},
      {"placeholder alone", std::vector<uint8_t>(512, 0), true},
      {"placeholder cut short", std::vector<uint8_t>(100, 0), true},
      {"empty file", {}, true},
      // A sprite's bytes after the placeholder do not matter; the
      // placeholder itself must be zero to its last byte.
      {"non-zero byte 511", withByte(unfinished, 511, 1), false},
      {"non-zero byte 0", withByte(unfinished, 0, 1), false},
      {"signature with one byte changed", withByte(finished, 3, 'x'), false},
      {"short file of other bytes", withByte(std::vector<uint8_t>(100, 0), 99, 7), false},
      {"a PCX-like file", patternBytes(2000, 10), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(looksLikeArchive(c.bytes.data(), c.bytes.size()), c.archive) << c.name;
  }
}

}  // namespace
}  // namespace celbind
