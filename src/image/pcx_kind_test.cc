/*
 * Feeds bare headers, with no pixel data, to the naming function and compares its exact words,
 * then checks that unrecognised or short input gives an empty string.
 */
#include "image/pcx_kind.h"

#include <gtest/gtest.h>

#include <vector>

namespace celbind {
namespace {

std::vector<uint8_t> header(int bits, int planes) {
  std::vector<uint8_t> bytes(128, 0);
  bytes[0] = 10;
  bytes[2] = 1;
  bytes[3] = static_cast<uint8_t>(bits);
  bytes[65] = static_cast<uint8_t>(planes);
  return bytes;
}

TEST(PcxKind, NamesEveryKindButEightBitsInOnePlane) {
  struct Case {
    int bits;
    int planes;
    const char* kind;
  } cases[] = {
      {8, 1, ""},
      {8, 3, "24-bit"},
      {8, 4, "8 bits in 4 planes"},
      {1, 1, "1 bit"},
      {2, 1, "2 bits"},
      {4, 1, "4 bits"},
      {1, 4, "16 colours in 4 planes"},
      {16, 1, "16 bits in 1 plane"},
      {4, 4, "4 bits in 4 planes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::vector<uint8_t> bytes = header(c.bits, c.planes);
    EXPECT_EQ(pcxKindReadersCannotShow(bytes.data(), bytes.size()), c.kind);
  }
  // 8 bits in 3 planes would be named "24-bit", so an empty answer here can only come from the
  // header being refused.
  std::vector<uint8_t> notPcx = header(8, 3);
  notPcx[2] = 0;  // no RLE: no PCX file the run knows
  EXPECT_EQ(pcxKindReadersCannotShow(notPcx.data(), notPcx.size()), "");
  const std::vector<uint8_t> cut = header(8, 3);
  // One byte short of a full header, though the buffer really holds all 128.
  EXPECT_EQ(pcxKindReadersCannotShow(cut.data(), 127), "");
}

}  // namespace
}  // namespace celbind
