#ifndef CELBIND_SCRIPT_NEW_SCRIPT_H_
#define CELBIND_SCRIPT_NEW_SCRIPT_H_

#include <string>
#include <vector>

#include "script/frame_folder.h"
#include "script/script_writer.h"

namespace celbind {

struct NewScriptRequest {
  std::string folder;
  bool sharedPalette = false;
  std::string groupsFile;   // "" when group numbers go by first appearance
  std::string axesFile;     // "" when every axis follows the still-axis rule
  std::string archiveName;  // "" for the folder's name + ".kpx"
  std::string writeGroupsFile;  // "" or where the groups used are written as a groups file
  // A live folder's frames come and go (renamed, removed, put back): a line
  // of its axes file that names no frame then waits for it, said as a
  // warning, instead of refusing the script.
  bool axesMayWait = false;
  // Likewise a frame of an action its groups file does not name yet: the
  // action takes the next number after the file's, said as a warning.
  bool actionsMayBeNew = false;
};

// The answer script for the frames in the request's folder. Returns "" or
// what refuses it, one line a problem (naming the files concerned).
// `warnings` gets what the script builds but readers may not show, one line
// each (the script's notes hold them too).
std::string makeAnswerScript(const NewScriptRequest& request, AnswerScript& script,
                             std::vector<std::string>& warnings);
// The same for the frames of request.folder as already read.
std::string makeAnswerScript(const NewScriptRequest& request, const FrameFolder& folder, AnswerScript& script,
                             std::vector<std::string>& warnings);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_NEW_SCRIPT_H_
