#ifndef CELBIND_IMAGE_PCX_KIND_H_
#define CELBIND_IMAGE_PCX_KIND_H_

// The kinds of PCX image a run stores as they are but that readers of
// 8-bit archives cannot show: every kind but 8 bits in 1 plane.

#include <cstddef>
#include <cstdint>
#include <string>

namespace celbind {

// The kind a file's PCX header gives, when it is one that readers of 8-bit
// archives cannot show ("24-bit", "8 bits in 4 planes", "1 bit", "2 bits",
// "4 bits", "16 colours in 4 planes", or "N bits in M planes" for the kinds
// no reader knows); "" for 8 bits in 1 plane and for a file without a PCX
// header. Reads at most the first 128 bytes.
std::string pcxKindReadersCannotShow(const uint8_t* file, size_t length);

// What a check says of such an image: "a PCX image (KIND), which readers
// of 8-bit archives cannot show (...makes it 8-bit)".
std::string unshownPcxWords(const std::string& kind);

}  // namespace celbind

#endif  // CELBIND_IMAGE_PCX_KIND_H_
