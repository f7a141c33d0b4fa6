#include "reencode/crop_cache.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace celbind {

bool CropCache::find(const std::string& name, const uint8_t* file, size_t length, CropResult& crop,
                     std::string& lines) const {
  const auto found = crops_.find(name);
  if (found == crops_.end()) return false;
  const Kept& kept = found->second;
  if (kept.bytes.size() != length || (length > 0 && std::memcmp(kept.bytes.data(), file, length) != 0)) {
    return false;
  }
  crop = kept.crop;
  lines = kept.lines;
  return true;
}

void CropCache::keep(const std::string& name, const uint8_t* file, size_t length, const CropResult& crop,
                     const std::string& lines) {
  Kept& kept = crops_[name];
  kept.bytes.assign(file, file + length);
  kept.crop = crop;
  kept.lines = lines;
}

void CropCache::keepOnly(const std::vector<std::string>& names) {
  const std::unordered_set<std::string> wanted(names.begin(), names.end());
  for (auto it = crops_.begin(); it != crops_.end();) {
    it = wanted.count(it->first) ? std::next(it) : crops_.erase(it);
  }
}

}  // namespace celbind
