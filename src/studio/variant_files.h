#ifndef CELBIND_STUDIO_VARIANT_FILES_H_
#define CELBIND_STUDIO_VARIANT_FILES_H_

// The palette variants the studio keeps in the folder for its page, one
// .gpl file each. A file the studio writes carries a comment line of its
// own (kVariantMark): the studio brings back, moves and removes only such
// files, so that a palette of the artist's under the same name is never
// replaced, moved or removed.

#include <string>
#include <vector>

namespace celbind {

inline constexpr char kVariantMark[] = "# a palette variant celbind-studio keeps for its page";

// Whether a palette file's text is one the studio wrote.
bool isStudioVariant(const std::string& text);

// A .gpl palette's bytes as the studio writes them: with the mark on the
// line after "GIMP Palette" (once). Returns "" or why the bytes are no
// palette file.
std::string markedVariant(const std::string& name, const std::string& bytes, std::string& marked);

// The variant files of `folder` the studio wrote (plain files, never links),
// in the order of their names.
std::vector<std::string> studioVariants(const std::string& folder);

// What a move or a removal came to.
enum class VariantChange { Done, Missing, NotPlain, NotTheStudios, TargetTaken, Failed };

// Moves the variant file `from` of `folder` to `to` (both plain .gpl names,
// judged by the caller), or removes it: only a file the studio wrote, never
// a link, never onto a file that is there.
VariantChange moveVariant(const std::string& folder, const std::string& from, const std::string& to);
VariantChange removeVariant(const std::string& folder, const std::string& name);

}  // namespace celbind

#endif  // CELBIND_STUDIO_VARIANT_FILES_H_
