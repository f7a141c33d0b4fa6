#ifndef CELBIND_PICTURES_ANIM_COLOURS_H_
#define CELBIND_PICTURES_ANIM_COLOURS_H_

// The colour tables of an animation: only the colours its frames use, so a
// table is as short as it can be. When every frame's colours fit one table
// there is only the global one; otherwise the global table is one frame's
// colours, those that spare the most local-table bytes (that hold the
// colours of the most and largest other frames' tables), and a frame with
// a colour outside it has a local table. Entry 0 of every table is the
// transparent one, as index 0 of every sprite is.

#include <array>
#include <cstdint>
#include <vector>

namespace celbind {

// A colour as the frames are compared: 0 for transparent, otherwise the
// r, g, b bytes with a bit above them.
using ColourKey = uint32_t;
inline constexpr ColourKey kTransparentKey = 0;

// What one frame's image uses: which of its indices, in which palette.
struct FrameIndexUse {
  bool shows = false;                 // false: the frame shows nothing
  std::array<bool, 256> used = {};    // index 0 aside
  std::array<uint8_t, 768> palette = {};
};

struct FrameColouring {
  std::vector<uint8_t> localTable;           // r, g, b entries; empty: the global table
  std::array<uint8_t, 256> tableIndex = {};  // the sprite's index -> its table's
  std::array<ColourKey, 256> keys = {};      // the sprite's index -> its colour
};

struct AnimColours {
  std::vector<uint8_t> global;          // r, g, b entries, at least the transparent one
  std::vector<FrameColouring> frames;   // one a frame
};

AnimColours chooseColours(const std::vector<FrameIndexUse>& frames);

// The ways to code one stored frame's candidates (indices into the frame's
// table, from FrameColouring::tableIndex) as far as colours go: a frame
// whose table is its own codes each candidate in a table of only the
// colours that candidate writes; a frame in the global table keeps it, and
// where a candidate's colours fit a table of shorter codes, may code it in
// such a table of its own instead.
struct FrameTable {
  bool local = false;
  std::vector<uint8_t> colours;                // r, g, b entries, for a local table
  std::vector<std::vector<uint8_t>> indices;   // the candidates, in this table
};
std::vector<FrameTable> tablesForWritten(const std::vector<std::vector<uint8_t>>& candidates,
                                         const FrameColouring& frame, const std::vector<uint8_t>& global);

}  // namespace celbind

#endif  // CELBIND_PICTURES_ANIM_COLOURS_H_
