#ifndef CELBIND_SETTINGS_FRAME_NAME_H_
#define CELBIND_SETTINGS_FRAME_NAME_H_

#include <cstdint>
#include <string>

namespace celbind {

// What a frame's file name says: "walk_03.png" is image 3 of the action
// "walk".
struct FrameName {
  std::string action;
  int64_t image = 0;  // 0 when the name ends in no number; at most 99999
};

// The extension (from the last dot on) is left out; the digits at the end
// of the rest are the image number, and what comes before them, less the
// separators ('_', '-', '.', blanks) at its end, the action.
FrameName parseFrameName(const std::string& fileName);

// The name a file manager's copy was made from ("walk-3.png" for
// "walk-3 (1).png", "walk-5 copy.png", "walk-5 copy 2.png", "walk-5 -
// Copy.png", "walk-5 - Copy (2).png", "walk-5 (copy).png", "walk-5
// (another copy).png", "walk-5 (3rd copy).png", "Copy of walk-5.png"), or
// "" for a name that does not look like one.
std::string copiedFrom(const std::string& fileName);

// Why a file of this name is never a frame, or "" when it may be one: the
// copy a program keeps of a file it saves over ("walk1.png~", as drawing
// programs and editors leave beside it), which would take its original's
// place; the file of metadata a Mac writes beside each file it copies onto
// a drive of another system ("._walk1.png").
std::string whyNeverAFrame(const std::string& fileName);

}  // namespace celbind

#endif  // CELBIND_SETTINGS_FRAME_NAME_H_
