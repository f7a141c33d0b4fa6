#include "linking/file_digest.h"

#include <cstring>

namespace celbind {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

inline uint64_t rotl(uint64_t value, int bits) { return (value << bits) | (value >> (64 - bits)); }

inline uint64_t load64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, sizeof value);  // host order is fine: digests never leave the run
  return value;
}

inline uint64_t mixLane(uint64_t lane, uint64_t input) {
  lane += input * kPrime2;
  lane = rotl(lane, 31);
  return lane * kPrime1;
}

inline uint64_t finish(uint64_t h) {
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

}  // namespace

FileDigest digestBytes(const uint8_t* data, size_t length) {
  // Four independent lanes keep the multiplier pipeline busy.
  uint64_t lanes[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
  size_t at = 0;
  for (; at + 32 <= length; at += 32) {
    for (int i = 0; i < 4; ++i) lanes[i] = mixLane(lanes[i], load64(data + at + 8 * i));
  }
  uint8_t tail[32] = {};
  if (length > at) std::memcpy(tail, data + at, length - at);
  for (int i = 0; i < 4; ++i) lanes[i] = mixLane(lanes[i], load64(tail + 8 * i));
  uint64_t size = static_cast<uint64_t>(length);
  FileDigest digest;
  digest.low = finish(rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) +
                      rotl(lanes[3], 18) + size * kPrime3);
  digest.high = finish((lanes[0] ^ rotl(lanes[2], 23)) * kPrime1 +
                       (lanes[1] ^ rotl(lanes[3], 41)) * kPrime2 + size);
  return digest;
}

}  // namespace celbind
