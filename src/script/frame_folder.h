#ifndef CELBIND_SCRIPT_FRAME_FOLDER_H_
#define CELBIND_SCRIPT_FRAME_FOLDER_H_

#include <string>
#include <vector>

#include "script/axis_rule.h"
#include "script/frame_name.h"

namespace celbind {

struct Frame {
  std::string fileName;  // within the folder
  std::string path;      // the folder as given, then the file name
  FrameName name;
  FrameShape shape;
};

struct FrameFolder {
  std::vector<Frame> frames;         // in natural order of their file names
  std::vector<std::string> skipped;  // files neither PCX nor PNG by their content
};

// Reads the PCX and PNG files directly in `folder` (not its subfolders),
// told by their content, whatever their names. Returns "" or why the folder
// is refused: it cannot be read, or a frame cannot be decoded (named).
std::string readFrameFolder(const std::string& folder, FrameFolder& result);

// A folder and a name in it, as an answer can give them.
std::string pathInFolder(const std::string& folder, const std::string& fileName);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_FRAME_FOLDER_H_
