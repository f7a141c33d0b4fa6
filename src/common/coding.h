#ifndef CELBIND_COMMON_CODING_H_
#define CELBIND_COMMON_CODING_H_

#include <cstdint>

namespace celbind {

// Little-endian integers, encoded with shifts in this one place so that no
// record ever depends on the host's byte order or struct layout.

inline void encodeFixed16(uint8_t* dst, uint16_t value) {
  dst[0] = static_cast<uint8_t>(value);
  dst[1] = static_cast<uint8_t>(value >> 8);
}

inline void encodeFixed32(uint8_t* dst, uint32_t value) {
  dst[0] = static_cast<uint8_t>(value);
  dst[1] = static_cast<uint8_t>(value >> 8);
  dst[2] = static_cast<uint8_t>(value >> 16);
  dst[3] = static_cast<uint8_t>(value >> 24);
}

inline uint16_t decodeFixed16(const uint8_t* src) {
  return static_cast<uint16_t>(src[0] | (src[1] << 8));
}

inline uint32_t decodeFixed32(const uint8_t* src) {
  return static_cast<uint32_t>(src[0]) | (static_cast<uint32_t>(src[1]) << 8) |
         (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[3]) << 24);
}

// The low 16 bits of a number, as the signed value a 16-bit field holds.
inline int16_t low16(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFFu));
}

// 16-bit two's-complement addition, wrapping modulo 2^16.
inline int16_t add16(int16_t a, int64_t b) {
  return low16(static_cast<int64_t>(a) + static_cast<int64_t>(low16(b)));
}

}  // namespace celbind

#endif  // CELBIND_COMMON_CODING_H_
