#ifndef CELBIND_PALETTE_PALETTE_FILE_H_
#define CELBIND_PALETTE_PALETTE_FILE_H_

// Palette files as people who make palette swaps keep them, read and written
// in memory (the commands do the file I/O):
//   .act  768 bytes, 256 RGB triples in index order (772 with a 4-byte
//         trailer of colour count and transparent index, which is ignored);
//   .pal  JASC-PAL text: "JASC-PAL", "0100", the count N, then N lines "R G B";
//   .gpl  GIMP palette text: "GIMP Palette", optional Name: and Columns:
//         lines before the colours, "#" comments, then lines "R G B" each
//         with an optional name.
// In both text kinds a UTF-8 byte order mark is dropped, lines end at LF or
// CRLF and blanks at either end of a line do not count. Entries a text file
// leaves out are black. The page's reader keeps the same rules: both are held
// to the files in tests/data/palette_files/.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

using PaletteColours = std::array<uint8_t, 768>;  // 256 entries of r, g, b

enum class PaletteFileKind { Act, JascPal, Gimp };

// No palette file is longer: 256 named colour lines with comments fit many
// times over. A longer file is refused unread.
inline constexpr int64_t kMaxPaletteFileBytes = int64_t{1} << 20;

// The kind named by the file name's extension (ASCII letters in any case).
// False when the extension is none of .act, .pal and .gpl.
bool paletteFileKindOf(const std::string& name, PaletteFileKind& kind);

// The line that refuses a name without a palette file's extension.
std::string unknownPaletteKindLine(const std::string& name);

// Reads a palette file's bytes. False, with `problem` saying what is wrong
// in a few words ("772 or 768 bytes expected, 500 found"), when they break
// the format's rules; `colours` is then unspecified. `entries`, when given,
// is set to how many entries the file gives (.act: all 256; a text file:
// its colour lines).
bool parsePaletteFile(PaletteFileKind kind, const uint8_t* data, size_t length, PaletteColours& colours,
                      std::string& problem, int* entries = nullptr);

// The one line that refuses a file: "NAME: not a palette file (PROBLEM)".
std::string notAPaletteFileLine(const std::string& name, const std::string& problem);

// A palette file's bytes: .act 768 bytes, .pal with CRLF line ends and all
// 256 colours, .gpl with `title` as its Name: line (line breaks in it become
// blanks), 16 columns and all 256 colours.
std::vector<uint8_t> writePaletteFile(PaletteFileKind kind, const PaletteColours& colours, const std::string& title);

}  // namespace celbind

#endif  // CELBIND_PALETTE_PALETTE_FILE_H_
