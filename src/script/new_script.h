#ifndef CELBIND_SCRIPT_NEW_SCRIPT_H_
#define CELBIND_SCRIPT_NEW_SCRIPT_H_

#include <string>

#include "script/script_writer.h"

namespace celbind {

struct NewScriptRequest {
  std::string folder;
  bool sharedPalette = false;
  std::string groupsFile;   // "" when group numbers go by first appearance
  std::string axesFile;     // "" when every axis follows the still-axis rule
  std::string archiveName;  // "" for the folder's name + ".kpx"
};

// The answer script for the frames in the request's folder. Returns "" or
// the one line that refuses it (naming the files concerned).
std::string makeAnswerScript(const NewScriptRequest& request, AnswerScript& script);

}  // namespace celbind

#endif  // CELBIND_SCRIPT_NEW_SCRIPT_H_
