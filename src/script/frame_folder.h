#ifndef CELBIND_SCRIPT_FRAME_FOLDER_H_
#define CELBIND_SCRIPT_FRAME_FOLDER_H_

#include <string>
#include <vector>

#include "common/file_identity.h"
#include "script/axis_rule.h"
#include "settings/frame_name.h"

namespace celbind {

struct Frame {
  std::string fileName;  // within the folder
  std::string path;      // the folder as given, then the file name
  FileIdentity identity;
  FrameName name;
  FrameShape shape;
  std::string unshownKind;  // a PCX kind readers of 8-bit archives cannot show, or ""
};

struct FrameFolder {
  std::vector<Frame> frames;  // in natural order of their file names
  // Every file left out, with why: "neither PCX nor PNG: NAME", "a named
  // pipe: NAME", "a link to nothing: NAME", "a loop of links: NAME", "not
  // a regular file: NAME". Subfolders are not files, and go unnamed.
  std::vector<std::string> leftOut;
};

// Reads the PCX and PNG files directly in `folder` (not its subfolders),
// told by their content, whatever their names. Returns "" or why the folder
// is refused: it cannot be read, or frames cannot be decoded, a file named
// .png or .pcx that holds something else among them (every one of them
// named, one line each).
std::string readFrameFolder(const std::string& folder, FrameFolder& result);
// The same, taking as they are the frames of `earlier` whose file names
// `unchanged` holds (a program that reads the folder again after some of
// its files changed: the studio), reading only the others.
std::string readFrameFolder(const std::string& folder, FrameFolder& result, const FrameFolder& earlier,
                            const std::vector<std::string>& unchanged);

// A folder and a name in it, as an answer can give them.
std::string pathInFolder(const std::string& folder, const std::string& fileName);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_FRAME_FOLDER_H_
