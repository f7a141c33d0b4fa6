#ifndef CELBIND_PICTURES_SPRITE_PNG_H_
#define CELBIND_PICTURES_SPRITE_PNG_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace celbind {

// The indexed PNG an extracted sprite is written as, from its graphic file
// (restored with the palette that applies): 8 bits a pixel, the same
// indices, a PLTE of the file's 256 colours (its last 768 bytes) and a tRNS
// chunk making index 0, and only it, transparent. Converting that PNG back
// gives the same indices and palette bytes. False, with `png` untouched,
// when the file is not an 8-bit PCX image that decodes; such a sprite is
// extracted as PCX.
bool spriteAsPng(const uint8_t* file, size_t length, std::vector<uint8_t>& png);

}  // namespace celbind

#endif  // CELBIND_PICTURES_SPRITE_PNG_H_
