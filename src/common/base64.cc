/*
 * Turns bytes into base64 text, three bytes to four characters, appended to the caller's string;
 * only a tail of one or two bytes is padded.
 */
#include "common/base64.h"

namespace celbind {

void appendBase64(const uint8_t* bytes, size_t length, std::string& out) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (length + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const uint32_t group = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
  }
  const size_t rest = length - i;
  if (rest == 0) return;
  // A tail's absent bytes count as zero bits: the single byte 0x4D gives indices 19 and 16, so
  // "TQ==".
  const uint32_t group = uint32_t{bytes[i]} << 16 | (rest == 2 ? uint32_t{bytes[i + 1]} << 8 : 0);
  out += kAlphabet[(group >> 18) & 63];
  out += kAlphabet[(group >> 12) & 63];
  out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
  out += '=';
}

}  // namespace celbind
