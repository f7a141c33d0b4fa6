#ifndef CELBIND_REENCODE_CROP_CACHE_H_
#define CELBIND_REENCODE_CROP_CACHE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "reencode/auto_crop.h"

namespace celbind {

// Crops kept from one run to the next, for a program that builds the same
// folder again and again (the studio): a graphic file whose bytes are those
// a crop was made from is not decoded and cropped again. A crop is handed
// over only for exactly the bytes it was made from (compared whole), with
// the palette kept (the caller applies the 768-byte rule) and the lines it
// printed, to be shown again in their place. A cache is used by one run at
// a time.
class CropCache {
 public:
  // The crop made from exactly these bytes under `name`; false when none.
  bool find(const std::string& name, const uint8_t* file, size_t length, CropResult& crop,
            std::string& lines) const;
  // Keeps a crop made from these bytes, in place of the name's earlier one.
  void keep(const std::string& name, const uint8_t* file, size_t length, const CropResult& crop,
            const std::string& lines);
  // Forgets every name not in `names` (frames that are gone).
  void keepOnly(const std::vector<std::string>& names);
  size_t size() const { return crops_.size(); }

 private:
  struct Kept {
    std::vector<uint8_t> bytes;
    CropResult crop;
    std::string lines;
  };
  std::unordered_map<std::string, Kept> crops_;
};

}  // namespace celbind

#endif  // CELBIND_REENCODE_CROP_CACHE_H_
