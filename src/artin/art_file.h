#ifndef CELBIND_ARTIN_ART_FILE_H_
#define CELBIND_ARTIN_ART_FILE_H_

// The files art is brought in from: read whole, within a bound, and the
// frames a folder holds.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind {

// Reads a whole regular file into `bytes`. Returns "" or the line that
// says why not ("cannot read NAME: REASON", "NAME is not a regular file",
// "NAME is larger than N bytes").
std::string readArtFile(const std::string& name, int64_t limit, std::vector<uint8_t>& bytes);

// The PCX and PNG files directly in `folder`, told by their first bytes,
// and the files named .png or .pcx whatever they hold, as paths. False when
// the folder cannot be read; every file in it that cannot be opened adds its
// line to `faults` ("cannot read NAME: REASON").
bool listArtFrames(const std::string& folder, std::vector<std::string>& paths, std::vector<std::string>& faults);

// After a run wrote the frames `written` (paths) into `folder`: a warning
// added to `warnings` naming the frames the folder holds beside them (as
// listArtFrames tells them), such as an earlier run's, which a build of
// the folder would take with the new ones; nothing when there are none.
void tellFramesBeside(const std::string& folder, const std::vector<std::string>& written,
                      std::vector<std::string>& warnings);

// The last component of a path, and that without its extension.
std::string fileNameOf(const std::string& path);
std::string baseNameOf(const std::string& path);

// A folder and a name in it, with the folder's own separator.
std::string pathIn(const std::string& folder, const std::string& fileName);

}  // namespace celbind

#endif  // CELBIND_ARTIN_ART_FILE_H_
