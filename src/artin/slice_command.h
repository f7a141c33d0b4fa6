#ifndef CELBIND_ARTIN_SLICE_COMMAND_H_
#define CELBIND_ARTIN_SLICE_COMMAND_H_

// Cuts a sprite sheet into frames, each written as an RGBA PNG file of its
// own canvas (true colours and transparency kept, for unify to follow),
// with the pivots of its data as an axes file that `new --axes` reads.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace celbind {

struct SliceRequest {
  std::string sheet;
  std::string outFolder;
  // Each option as given, none when it was not: a value given empty is
  // refused as any other it cannot take.
  std::optional<std::string> dataFile;  // JSON data, or none with a grid
  std::optional<std::string> grid;      // "WxH", or none with data
  std::optional<std::string> count;     // a number of cells, with a grid
  bool force = false;
  // Told after each frame is written aside, for a caller that shows
  // progress: how many are written, of how many.
  std::function<void(size_t written, size_t frames)> progress;
};

// All or nothing: returns the refusals, one line each, when OUTDIR was left
// as it was; otherwise none, with the line that tells what was written in
// `done`.
std::vector<std::string> sliceSheet(const SliceRequest& request, std::string& done,
                                    std::vector<std::string>* warnings = nullptr);

}  // namespace celbind

#endif  // CELBIND_ARTIN_SLICE_COMMAND_H_
