#ifndef CELBIND_ARTIN_FRAME_COLOURS_H_
#define CELBIND_ARTIN_FRAME_COLOURS_H_

// A frame as an artist exported it, read into the colour of every pixel:
// PNG of every kind and PCX of every kind, with the rules that say which
// pixels are transparent (the games' index 0).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

// A pixel's colour as 0xRRGGBB, or kTransparent.
inline constexpr uint32_t kTransparent = 0x1000000;
// An index an indexed frame does not use.
inline constexpr uint32_t kUnusedIndex = 0x2000000;

inline constexpr char kPartlyTransparentWords[] = "partly transparent pixel";

struct TransparencyRule {
  bool hasKey = false;
  uint32_t key = 0;  // with hasKey: every opaque pixel of this colour is transparent
  // 0: a pixel neither fully transparent nor opaque refuses the frame
  // (without a matte); 1 .. 255: alpha of this or more is opaque, below it
  // transparent.
  int alphaThreshold = 0;
  // With hasMatte: the pixels made opaque (with no threshold, every pixel
  // of alpha above 0) show their colour blended onto this one, as drawn
  // over a ground of it.
  bool hasMatte = false;
  uint32_t matte = 0;
};

struct FrameColours {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // row by row
  // 8-bit PCX files and indexed PNG files: the file's own indices, what each
  // used index shows (kUnusedIndex for the others) and the file's palette.
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::array<uint32_t, 256> indexColours{};
  std::array<uint8_t, 768> palette{};
};

// Decodes a frame file's bytes. An 8-bit PCX file's index 0 is transparent,
// as is an indexed PNG's without a tRNS chunk; otherwise alpha decides (tRNS
// included), then the key. The other PCX kinds have no transparent pixel but
// the key's. Returns "" or why the frame cannot be read, in a few words
// ("N partly transparent pixels": kPartlyTransparentWords after the count).
std::string readFrameColours(const std::vector<uint8_t>& bytes, const TransparencyRule& rule,
                             FrameColours& frame);

// "#RRGGBB" of a colour.
std::string colourText(uint32_t colour);

}  // namespace celbind

#endif  // CELBIND_ARTIN_FRAME_COLOURS_H_
