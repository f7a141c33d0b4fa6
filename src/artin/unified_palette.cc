#include "artin/unified_palette.h"

#include <algorithm>
#include <unordered_map>

#include "common/format.h"

namespace celbind {

namespace {

// Colours use the low 24 bits, so a marked key is never 0, not even for black, and 0 can mean an
// empty slot.
constexpr uint32_t kKeyMarker = 1u << 31;

// Whether a frame's own indices can stay on a palette whose entries are
// `taken` (or not): transparency only at index 0, and every used colour
// index either free or holding that colour already.
bool fitsIndices(const FrameSummary& frame, const std::array<bool, 256>& taken, const PaletteBytes& palette) {
  if (!frame.indexed) return false;
  for (int index = 0; index < 256; ++index) {
    const uint32_t shown = frame.indexColours[static_cast<size_t>(index)];
    if (shown == kUnusedIndex) continue;
    if ((shown == kTransparent) != (index == 0)) return false;
    if (index != 0 && taken[static_cast<size_t>(index)] && paletteColour(palette, index) != shown) return false;
  }
  return true;
}

void claimIndices(const FrameSummary& frame, std::array<bool, 256>& taken, PaletteBytes& palette) {
  for (int index = 1; index < 256; ++index) {
    const uint32_t shown = frame.indexColours[static_cast<size_t>(index)];
    if (shown == kUnusedIndex) continue;
    taken[static_cast<size_t>(index)] = true;
    setPaletteColour(palette, index, shown);
  }
}

// Indexed frames that all agree on every index they use keep one palette:
// the first frame's, with the colours the others show where it has none.
bool sharedOwnPalette(const std::vector<FrameSummary>& frames, PaletteChoice& choice) {
  std::array<bool, 256> taken{};
  // Colours the first frame holds but does not use are copied too, yet not marked as taken, so a
  // later frame may replace them. front() needs at least one frame, which choosePalette sees to.
  PaletteBytes palette = frames.front().ownPalette;
  for (const FrameSummary& frame : frames) {
    if (!fitsIndices(frame, taken, palette)) return false;
    claimIndices(frame, taken, palette);
  }
  choice.palette = palette;
  choice.keepsIndices.assign(frames.size(), true);
  return true;
}

// The union of the colours in order of first appearance; an indexed frame
// that fits the palette so far keeps its indices when `keepIndices`.
// False when the colours do not all find a place.
bool unionPalette(const std::vector<FrameSummary>& frames, bool keepIndices, PaletteChoice& choice) {
  std::array<bool, 256> taken{};
  taken[0] = true;
  PaletteBytes palette{};
  std::unordered_map<uint32_t, int> placed;
  std::vector<bool> keeps(frames.size(), false);
  int nextFree = 1;
  for (size_t f = 0; f < frames.size(); ++f) {
    const FrameSummary& frame = frames[f];
    if (keepIndices && fitsIndices(frame, taken, palette)) {
      claimIndices(frame, taken, palette);
      for (int index = 255; index >= 1; --index) {
        const uint32_t shown = frame.indexColours[static_cast<size_t>(index)];
        if (shown != kUnusedIndex && (placed.count(shown) == 0 || placed[shown] > index)) placed[shown] = index;
      }
      keeps[f] = true;
      continue;
    }
    for (uint32_t colour : frame.colours) {
      if (placed.count(colour) != 0) continue;
      while (nextFree < 256 && taken[static_cast<size_t>(nextFree)]) ++nextFree;
      if (nextFree == 256) return false;
      taken[static_cast<size_t>(nextFree)] = true;
      setPaletteColour(palette, nextFree, colour);
      placed[colour] = nextFree;
    }
  }
  choice.palette = palette;
  choice.keepsIndices = keeps;
  return true;
}

std::string tooManyColoursLine(const std::vector<FrameSummary>& frames, const ColourCount& all) {
  std::vector<size_t> order(frames.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The sort is stable, so frames with equally many new colours stay in their given order. A
  // colour counts as new only for the first frame summarised with it.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return frames[a].newColours > frames[b].newColours; });
  std::string most;
  for (size_t i = 0; i < order.size() && i < 3; ++i) {
    const FrameSummary& frame = frames[order[i]];
    if (frame.newColours == 0) break;
    most += format("%s%s (%d)", i == 0 ? "" : ", ", frame.path.c_str(), frame.newColours);
  }
  return format("%lld colours in all, at most %d fit beside transparency; most new colours: %s",
                static_cast<long long>(all.count()), kMostFrameColours, most.c_str());
}

bool showsGivenPalette(const FrameSummary& frame, const PaletteBytes& given) {
  if (!frame.indexed) return false;
  for (int index = 0; index < 256; ++index) {
    const uint32_t shown = frame.indexColours[static_cast<size_t>(index)];
    if (shown == kUnusedIndex) continue;
    if ((shown == kTransparent) != (index == 0)) return false;
    if (index != 0 && paletteColour(given, index) != shown) return false;
  }
  return true;
}

std::vector<std::string> mapOntoGiven(const std::vector<FrameSummary>& frames, const GivenPalette& given,
                                      PaletteChoice& choice) {
  std::vector<std::string> missing;
  std::unordered_map<uint32_t, bool> reported;
  const PaletteLookup lookup(given.colours);
  choice.palette = given.colours;
  choice.keepsIndices.assign(frames.size(), false);
  for (size_t f = 0; f < frames.size(); ++f) {
    const FrameSummary& frame = frames[f];
    if (showsGivenPalette(frame, given.colours)) {
      choice.keepsIndices[f] = true;
      continue;
    }
    for (size_t c = 0; c < frame.colours.size(); ++c) {
      const uint32_t colour = frame.colours[c];
      // indexOf gives 0 for a colour the palette lacks. Each missing colour is reported once, at
      // its first place in the first frame that lists it.
      if (lookup.indexOf(colour) != 0 || reported[colour]) continue;
      reported[colour] = true;
      missing.push_back(format("colour %s at %d,%d of %s is not in %s", colourText(colour).c_str(),
                               frame.firstPlaces[c].first, frame.firstPlaces[c].second, frame.path.c_str(),
                               given.name.c_str()));
    }
  }
  return missing;
}

}  // namespace

bool ColourCount::add(uint32_t colour) {
  // The colour is used as an index into 1 << 24 flags, so it must be a plain 24-bit value; callers
  // leave transparency out.
  if (seen_[colour]) return false;
  seen_[colour] = true;
  ++count_;
  return true;
}

FrameSummary summariseFrame(const std::string& path, const FrameColours& frame, ColourCount& all) {
  FrameSummary summary;
  summary.path = path;
  summary.indexed = frame.indexed;
  summary.indexColours = frame.indexColours;
  summary.ownPalette = frame.palette;
  std::unordered_map<uint32_t, bool> met;
  uint32_t previous = kTransparent;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t colour = frame.pixels[i];
    // Runs of one colour skip the lookups. Transparent pixels leave `previous` alone, so a run
    // broken only by transparency is still skipped.
    if (colour == kTransparent || colour == previous) continue;
    previous = colour;
    if (all.add(colour)) ++summary.newColours;
    // The total above goes on counting, but the list stops at 256 colours. That is one more than a
    // palette holds, so a frame cut short here still has a colour missing from whatever palette is
    // given.
    if (summary.colours.size() > static_cast<size_t>(kMostFrameColours) || met.count(colour) != 0) continue;
    met[colour] = true;
    summary.colours.push_back(colour);
    const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(frame.width));
    const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(frame.width));
    summary.firstPlaces.emplace_back(x, y);
  }
  return summary;
}

std::vector<std::string> choosePalette(const std::vector<FrameSummary>& frames, const ColourCount& all,
                                       const GivenPalette* given, PaletteChoice& choice) {
  choice.colours = static_cast<int32_t>(std::min<int64_t>(all.count(), 256));
  // Comes before the limit on the count: with a given palette, too many colours show up as missing
  // ones.
  if (given != nullptr) return mapOntoGiven(frames, *given, choice);
  // Past this test there are at most 255 colours, so no summary's list was cut short and the plain
  // union has a place for each.
  if (all.count() > kMostFrameColours) return {tooManyColoursLine(frames, all)};
  if (frames.empty()) return {};
  if (sharedOwnPalette(frames, choice)) return {};
  // Frames that keep their indices can leave gaps or repeat colours; when
  // the rest no longer fit, every frame takes the plain union instead.
  if (unionPalette(frames, true, choice) || unionPalette(frames, false, choice)) return {};
  return {tooManyColoursLine(frames, all)};
}

void keptEntries(const std::vector<FrameSummary>& frames, const GivenPalette* given, int most,
                 PaletteBytes& palette, std::array<bool, 256>& taken, std::vector<bool>& keeps) {
  taken.fill(false);
  keeps.assign(frames.size(), false);
  if (given != nullptr) {
    palette = given->colours;
    const int fixed = std::min(most, given->entries - 1);
    for (int index = 1; index <= fixed; ++index) taken[static_cast<size_t>(index)] = true;
    for (size_t f = 0; f < frames.size(); ++f) {
      keeps[f] = showsGivenPalette(frames[f], given->colours) && fitsIndices(frames[f], taken, palette);
      // A frame showing entries past the kept ones cannot keep its indices.
      for (int index = fixed + 1; keeps[f] && index < 256; ++index) {
        keeps[f] = frames[f].indexColours[static_cast<size_t>(index)] == kUnusedIndex;
      }
    }
    return;
  }
  palette = PaletteBytes{};
  int entries = 0;
  for (size_t f = 0; f < frames.size(); ++f) {
    const FrameSummary& frame = frames[f];
    if (!fitsIndices(frame, taken, palette)) continue;
    int more = 0;
    for (int index = 1; index < 256; ++index) {
      const bool shown = frame.indexColours[static_cast<size_t>(index)] != kUnusedIndex;
      more += shown && !taken[static_cast<size_t>(index)] ? 1 : 0;
    }
    if (entries + more > most) continue;
    entries += more;
    claimIndices(frame, taken, palette);
    keeps[f] = true;
  }
}

PaletteLookup::PaletteLookup(const PaletteBytes& palette) {
  for (int index = 1; index < 256; ++index) {
    const uint32_t key = paletteColour(palette, index) | kKeyMarker;
    uint32_t slot = (key * 2654435761u) % kSlots;
    while (keys_[slot] != 0 && keys_[slot] != key) slot = (slot + 1) % kSlots;
    if (keys_[slot] == key) continue;  // a lower index holds it already
    keys_[slot] = key;
    indices_[slot] = static_cast<uint8_t>(index);
  }
}

// Must start from the same slot and step the same way as the constructor, or stored colours would
// not be found.
uint8_t PaletteLookup::indexOf(uint32_t colour) const {
  const uint32_t key = colour | kKeyMarker;
  uint32_t slot = (key * 2654435761u) % kSlots;
  while (keys_[slot] != 0) {
    if (keys_[slot] == key) return indices_[slot];
    slot = (slot + 1) % kSlots;
  }
  return 0;
}

}  // namespace celbind
