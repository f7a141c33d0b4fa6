#include "image/content_kind.h"

#include <algorithm>
#include <cstring>

namespace celbind {

namespace {

// Whether the bytes at `at` are `signature` (a literal, NUL bytes and all).
template <size_t N>
bool startsWith(const uint8_t* head, size_t length, const char (&signature)[N], size_t at = 0) {
  const size_t size = N - 1;
  return length >= at + size && std::memcmp(head + at, signature, size) == 0;
}

// Printable ASCII, line breaks, tabs and the bytes of UTF-8 sequences,
// no NUL nor other control bytes.
bool looksLikeText(const uint8_t* head, size_t length) {
  return std::all_of(head, head + length, [](uint8_t b) {
    return b >= 0x20 || b == '\n' || b == '\r' || b == '\t' || b == '\f';
  }) && std::none_of(head, head + length, [](uint8_t b) { return b == 0x7F; });
}

char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string contentKindWords(const uint8_t* head, size_t length) {
  length = std::min(length, kContentHeadBytes);
  if (length == 0) return "an empty file";
  if (startsWith(head, length, "\xFF\xD8\xFF")) return "a JPEG picture";
  if (startsWith(head, length, "GIF87a") || startsWith(head, length, "GIF89a")) return "a GIF picture";
  if (startsWith(head, length, "RIFF") && startsWith(head, length, "WEBP", 8)) return "a WebP picture";
  if (startsWith(head, length, "II*\0") || startsWith(head, length, "MM\0*")) return "a TIFF picture";
  if (startsWith(head, length, "qoif")) return "a QOI picture";
  if (startsWith(head, length, "8BPS")) return "a Photoshop file";
  if (startsWith(head, length, "PK\x03\x04")) return "a ZIP archive";
  // Aseprite: the file's size, then the magic number 0xA5E0, little-endian.
  if (length >= 6 && head[4] == 0xE0 && head[5] == 0xA5) return "an Aseprite file";
  if (startsWith(head, length, "BM") && length >= 14) return "a BMP picture";
  if (looksLikeText(head, length)) return "text";
  return "data of no kind known here";
}

bool nameSaysFrame(const std::string& fileName) {
  if (fileName.size() < 4) return false;
  std::string extension = fileName.substr(fileName.size() - 4);
  for (char& c : extension) c = lowered(c);
  return extension == ".png" || extension == ".pcx";
}

}  // namespace celbind
