/*
 * Tests for the signature first and for zeros second; the source overload reads only the head of
 * the file and defers to the buffer one.
 */
#include "archive/archive_kind.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_records.h"

namespace celbind {

bool looksLikeArchive(const uint8_t* data, size_t size) {
  // The size test comes first so that memcmp never reads past a shorter buffer.
  if (size >= kSignatureSize && std::memcmp(data, kArchiveSignature, kSignatureSize) == 0) return true;
  const uint8_t* placeholderEnd = data + std::min(size, kArchiveHeaderSize);
  return std::all_of(data, placeholderEnd, [](uint8_t b) { return b == 0; });
}

bool looksLikeArchive(const ArchiveSource& source) {
  uint8_t head[kArchiveHeaderSize];
  const size_t length = static_cast<size_t>(std::min<int64_t>(source.size(), kArchiveHeaderSize));
  source.read(0, head, length);
  return looksLikeArchive(head, length);
}

}  // namespace celbind
