/*
 * Turns the depth and plane count in a PCX header into words for a message, with an empty string
 * meaning there is nothing to report.
 */
#include "image/pcx_kind.h"

#include "common/format.h"
#include "image/pcx_check.h"

namespace celbind {

std::string pcxKindReadersCannotShow(const uint8_t* file, size_t length) {
  // This must come first: byte 65 is read below with no other length check.
  if (!hasPcxHeader(file, length)) return "";
  const int bits = file[3];
  const int planes = file[65];
  if (bits == 8 && planes == 1) return "";
  if (bits == 8 && planes == 3) return "24-bit";
  if (bits == 8 && planes == 4) return "8 bits in 4 planes";
  if (bits == 1 && planes == 1) return "1 bit";
  if ((bits == 2 || bits == 4) && planes == 1) return format("%d bits", bits);
  if (bits == 1 && planes == 4) return "16 colours in 4 planes";
  // Remaining pairs are spelled out, so 16 and 1 give "16 bits in 1 plane".
  return format("%d bits in %d %s", bits, planes, planes == 1 ? "plane" : "planes");
}

std::string unshownPcxWords(const std::string& kind) {
  return "a PCX image (" + kind +
         "), which readers of 8-bit archives cannot show (celbind-script unify "
         "FRAME... OUTDIR makes it 8-bit)";
}

}  // namespace celbind
