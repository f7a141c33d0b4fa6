#include "pictures/anim_colours.h"

#include <algorithm>
#include <map>
#include <set>

namespace celbind {

namespace {

constexpr size_t kOpaqueEntries = 255;  // a table's 256 less the transparent one

ColourKey keyOf(const std::array<uint8_t, 768>& palette, size_t index) {
  return (ColourKey{1} << 24) | (ColourKey{palette[3 * index]} << 16) | (ColourKey{palette[3 * index + 1]} << 8) |
         palette[3 * index + 2];
}

std::set<ColourKey> coloursOf(const FrameIndexUse& frame) {
  std::set<ColourKey> colours;
  for (size_t i = 1; i < 256; ++i) {
    if (frame.used[i]) colours.insert(keyOf(frame.palette, i));
  }
  return colours;
}

// A table: the transparent entry, then `colours` in order.
std::vector<uint8_t> tableOf(const std::set<ColourKey>& colours) {
  std::vector<uint8_t> table(3, 0);
  for (const ColourKey key : colours) {
    table.push_back(static_cast<uint8_t>(key >> 16));
    table.push_back(static_cast<uint8_t>(key >> 8));
    table.push_back(static_cast<uint8_t>(key));
  }
  return table;
}

FrameColouring colouring(const FrameIndexUse& frame, const std::set<ColourKey>& table, bool local) {
  FrameColouring result;
  if (local) result.localTable = tableOf(table);
  std::map<ColourKey, uint8_t> entry;
  uint8_t next = 1;
  for (const ColourKey key : table) entry[key] = next++;
  for (size_t i = 1; i < 256; ++i) {
    result.keys[i] = keyOf(frame.palette, i);
    const auto found = entry.find(result.keys[i]);
    // An index the frame does not use may have a colour outside the table;
    // it is never written.
    result.tableIndex[i] = found != entry.end() ? found->second : 0;
  }
  return result;
}

bool within(const std::set<ColourKey>& some, const std::set<ColourKey>& all) {
  return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

}  // namespace

AnimColours chooseColours(const std::vector<FrameIndexUse>& frames) {
  std::vector<std::set<ColourKey>> used;
  std::set<ColourKey> every;
  for (const FrameIndexUse& frame : frames) {
    used.push_back(frame.shows ? coloursOf(frame) : std::set<ColourKey>());
    every.insert(used.back().begin(), used.back().end());
  }
  std::set<ColourKey> global = every;
  if (every.size() > kOpaqueEntries) {
    const auto first = std::find_if(frames.begin(), frames.end(), [](const FrameIndexUse& f) { return f.shows; });
    global = used[static_cast<size_t>(first - frames.begin())];
  }
  AnimColours colours;
  colours.global = tableOf(global);
  for (size_t k = 0; k < frames.size(); ++k) {
    const bool local = !within(used[k], global);
    colours.frames.push_back(colouring(frames[k], local ? used[k] : global, local));
  }
  return colours;
}

}  // namespace celbind
