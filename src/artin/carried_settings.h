#ifndef CELBIND_ARTIN_CARRIED_SETTINGS_H_
#define CELBIND_ARTIN_CARRIED_SETTINGS_H_

// The names and times kept beside the frames, as unify carries them from
// its source folders to its output folder: a folder's groups.txt as it is
// (several folders' files as one), its timing.csv with the frames' names
// changed to the files written.

#include <string>
#include <vector>

namespace celbind {


struct CarriedSettings {
  std::string groups;  // the text to write; "" when no source folder has one
  std::string timing;
};

// `frames` are the frames read (paths), `outputs` the files each is
// written as. A file that cannot be read, or two folders' files that give
// one action or one sprite different values, add a line to `refusals`.
void carrySettings(const std::vector<std::string>& sources, const std::vector<std::string>& frames,
                   const std::vector<std::string>& outputs, CarriedSettings& carried,
                   std::vector<std::string>& refusals);

}  // namespace celbind

#endif  // CELBIND_ARTIN_CARRIED_SETTINGS_H_
