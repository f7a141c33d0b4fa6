#ifndef CELBIND_ARTIN_STAGED_OUTPUT_H_
#define CELBIND_ARTIN_STAGED_OUTPUT_H_

// The files unify and slice write into their output folder, put in place
// all together or not at all. Each is written aside first, in a staging
// folder on the output folder's own file system: inside the output folder
// when it is there already, beside it when it is made. Only once every file
// is written are they moved under their names, each file they replace
// moved aside first, so that a move that fails puts every name back as it
// was. A run that fails, or a staging dropped unfinished, leaves the output
// folder as it found it: an earlier output is never mixed with a new one.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

class StagedOutput {
 public:
  explicit StagedOutput(std::string outFolder);
  ~StagedOutput();  // an unfinished staging is removed, with the folders it made
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Makes the staging folder, and the folders above a new output folder.
  // "" or the line that says why not.
  std::string begin();
  // Writes `fileName` (a name without folders) aside. "" or the line that
  // says why not, naming the file by the name it was to have.
  std::string write(const std::string& fileName, const std::vector<uint8_t>& bytes);
  // Puts every file written under its name in the output folder, in place
  // of any file there (names were checked before: only regular files and
  // links give way, and a link is replaced, never written through). "" or
  // the line that says why not, everything then as it was.
  std::string finish();

 private:
  std::string finalName(const std::string& fileName) const;
  std::string stagedName(const std::string& fileName) const;
  std::string moveIntoPlace();
  void removeStaging();

  std::string outFolder_;
  bool outFolderExisted_ = false;
  std::string staging_;                 // "" until begun
  std::vector<std::string> madeAbove_;  // folders made above a new output folder, outermost first
  std::vector<std::string> written_;
  bool finished_ = false;
};

}  // namespace celbind

#endif  // CELBIND_ARTIN_STAGED_OUTPUT_H_
