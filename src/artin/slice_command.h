#ifndef CELBIND_ARTIN_SLICE_COMMAND_H_
#define CELBIND_ARTIN_SLICE_COMMAND_H_

// Cuts a sprite sheet into frames, each written as an RGBA PNG file of its
// own canvas (true colours and transparency kept, for unify to follow),
// with the pivots of its data as an axes file that `new --axes` reads.

#include <string>
#include <vector>

namespace celbind {

struct SliceRequest {
  std::string sheet;
  std::string outFolder;
  std::string dataFile;  // JSON data, or "" with a grid
  std::string grid;      // "WxH", or "" with data
  std::string count;     // "" or a number of cells
  bool force = false;
};

// Returns the refusals, one line each, when nothing was written;
// otherwise none, with the line that tells what was written in `done`.
std::vector<std::string> sliceSheet(const SliceRequest& request, std::string& done);

}  // namespace celbind

#endif  // CELBIND_ARTIN_SLICE_COMMAND_H_
