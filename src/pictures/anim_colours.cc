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

// The bytes of a local table for `colours` (and the transparent entry).
size_t localTableBytes(size_t colours) {
  size_t entries = 2;
  while (entries < colours + 1) entries *= 2;
  return 3 * entries;
}

// The global table that spares the most local-table bytes: of the frames'
// own colour sets, the one that holds the colours of the frames whose
// tables together would be largest (the earliest such set on a tie).
std::set<ColourKey> mostUsed(const std::vector<FrameIndexUse>& frames, const std::vector<std::set<ColourKey>>& used) {
  std::map<std::set<ColourKey>, size_t> spared;  // distinct sets, each frame's table bytes
  std::vector<const std::set<ColourKey>*> order;
  for (size_t k = 0; k < frames.size(); ++k) {
    if (!frames[k].shows) continue;
    const auto inserted = spared.emplace(used[k], 0);
    if (inserted.second) order.push_back(&inserted.first->first);
    inserted.first->second += localTableBytes(used[k].size());
  }
  const std::set<ColourKey>* best = nullptr;
  size_t bestScore = 0;
  for (const std::set<ColourKey>* candidate : order) {
    size_t score = 0;
    for (const auto& [colours, bytes] : spared) {
      if (within(colours, *candidate)) score += bytes;
    }
    if (best == nullptr || score > bestScore) {
      best = candidate;
      bestScore = score;
    }
  }
  return best != nullptr ? *best : std::set<ColourKey>();
}

// The bits of each code a table of `entries` has the GIF use: at least 2.
int codeBits(size_t entries) {
  int bits = 2;
  while ((size_t{1} << bits) < entries) ++bits;
  return bits;
}

std::array<bool, 256> entriesWritten(const std::vector<uint8_t>& candidate) {
  std::array<bool, 256> written = {};
  for (const uint8_t entry : candidate) written[entry] = true;
  written[0] = false;
  return written;
}

// The entries of a table of only the `written` ones, the transparent one
// included.
size_t entriesOf(const std::array<bool, 256>& written) {
  return 1 + static_cast<size_t>(std::count(written.begin(), written.end(), true));
}

// A local table of only the entries `candidate` writes, in `table`'s
// order, and the candidate in it; entry 0 stays the transparent one.
FrameTable onlyWritten(const std::vector<uint8_t>& candidate, const std::array<bool, 256>& written,
                       const std::vector<uint8_t>& table) {
  FrameTable own;
  own.local = true;
  own.colours.assign(3, 0);
  std::array<uint8_t, 256> moved = {};
  for (size_t entry = 1; entry < 256 && 3 * entry < table.size(); ++entry) {
    if (!written[entry]) continue;
    moved[entry] = static_cast<uint8_t>(own.colours.size() / 3);
    own.colours.insert(own.colours.end(), table.begin() + static_cast<std::ptrdiff_t>(3 * entry),
                       table.begin() + static_cast<std::ptrdiff_t>(3 * entry + 3));
  }
  std::vector<uint8_t> indices(candidate.size());
  std::transform(candidate.begin(), candidate.end(), indices.begin(), [&moved](uint8_t e) { return moved[e]; });
  own.indices.push_back(std::move(indices));
  return own;
}

}  // namespace

std::vector<FrameTable> tablesForWritten(const std::vector<std::vector<uint8_t>>& candidates,
                                         const FrameColouring& frame, const std::vector<uint8_t>& global) {
  std::vector<FrameTable> tables;
  if (frame.localTable.empty()) {
    FrameTable shared;
    shared.indices = candidates;
    tables.push_back(std::move(shared));
  }
  const std::vector<uint8_t>& table = frame.localTable.empty() ? global : frame.localTable;
  for (const std::vector<uint8_t>& candidate : candidates) {
    const std::array<bool, 256> written = entriesWritten(candidate);
    if (frame.localTable.empty() && codeBits(entriesOf(written)) >= codeBits(global.size() / 3)) continue;
    tables.push_back(onlyWritten(candidate, written, table));
  }
  return tables;
}

AnimColours chooseColours(const std::vector<FrameIndexUse>& frames) {
  std::vector<std::set<ColourKey>> used;
  std::set<ColourKey> every;
  for (const FrameIndexUse& frame : frames) {
    used.push_back(frame.shows ? coloursOf(frame) : std::set<ColourKey>());
    every.insert(used.back().begin(), used.back().end());
  }
  std::set<ColourKey> global = every;
  if (every.size() > kOpaqueEntries) global = mostUsed(frames, used);
  AnimColours colours;
  colours.global = tableOf(global);
  for (size_t k = 0; k < frames.size(); ++k) {
    const bool local = !within(used[k], global);
    colours.frames.push_back(colouring(frames[k], local ? used[k] : global, local));
  }
  return colours;
}

}  // namespace celbind
