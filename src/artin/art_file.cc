#include "artin/art_file.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "common/command_line.h"
#include "common/error_words.h"
#include "common/folder_paths.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/platform_files.h"
#include "image/content_kind.h"
#include "image/pcx_check.h"
#include "image/png_decoder.h"
#include "settings/frame_name.h"

namespace celbind {

std::string readArtFile(const std::string& name, int64_t limit, std::vector<uint8_t>& bytes) {
  InputFile file;
  if (!file.open(name)) {
    const int why = errno;
    // A pipe, a folder or a device (or a link to one) opens, or fails to
    // open, with no reason worth showing: it is no file to read art from.
    FileInfo info;
    if (describeName(name, /*followLinks=*/true, info) && info.kind != FileKind::Regular) {
      return name + " is not a regular file";
    }
    return format("cannot read %s: %s", shownValue(name).c_str(), errorWords(why).c_str());
  }
  if (file.size() > limit) {
    return format("%s is larger than %lld bytes", name.c_str(), static_cast<long long>(limit));
  }
  bytes.resize(static_cast<size_t>(file.size()));
  errno = 0;
  if (file.readFromStart(bytes.data(), bytes.size()) != bytes.size()) {
    return format("cannot read %s: %s", name.c_str(),
                  errno != 0 ? errorWords(errno).c_str() : "it grew shorter while it was read");
  }
  return "";
}

bool listArtFrames(const std::string& folder, std::vector<std::string>& paths, std::vector<std::string>& faults) {
  std::vector<std::string> names;
  if (!listFolder(folder, names)) {
    faults.push_back("cannot read the folder " + folder + ": " + errorWords(errno));
    return false;
  }
  for (const std::string& name : names) {
    const std::string path = pathIn(folder, name);
    FileInfo info;
    if (!describeName(path, true, info) || info.kind != FileKind::Regular || !whyNeverAFrame(name).empty()) continue;
    // A frame that cannot be opened is named, never left out unsaid: the
    // palette would be made without its colours.
    InputFile file;
    uint8_t head[kPcxHeaderBytes];
    if (!file.open(path)) {
      faults.push_back("cannot read " + path + ": " + errorWords(errno));
      continue;
    }
    const size_t length = file.readFromStart(head, sizeof head);
    // A file named as a frame is taken whatever it holds, so that one
    // holding something else is refused by name, not passed over.
    if (hasPngSignature(head, length) || hasPcxHeader(head, length) ||
        nameSaysFrame(name)) {
      paths.push_back(path);
    }
  }
  return true;
}

void tellFramesBeside(const std::string& folder, const std::vector<std::string>& written,
                      std::vector<std::string>& warnings) {
  std::set<std::string> ours;
  for (const std::string& path : written) ours.insert(fileNameOf(path));
  std::vector<std::string> paths, faults;
  listArtFrames(folder, paths, faults);
  std::vector<std::string> others;
  for (const std::string& path : paths) {
    if (ours.count(fileNameOf(path)) == 0) others.push_back(fileNameOf(path));
  }
  if (others.empty()) return;
  std::sort(others.begin(), others.end());
  constexpr size_t kNamesShown = 8;
  std::string names;
  for (size_t i = 0; i < others.size() && i < kNamesShown; ++i) names += (i == 0 ? "" : ", ") + others[i];
  if (others.size() > kNamesShown) names += format(" and %zu more", others.size() - kNamesShown);
  warnings.push_back(format("%s also holds %zu frame%s this run did not write, which a build of the folder "
                            "takes with the others: %s (remove %s, or write into an empty folder)",
                            folder.c_str(), others.size(), others.size() == 1 ? "" : "s", names.c_str(),
                            others.size() == 1 ? "it" : "them"));
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseNameOf(const std::string& path) {
  const std::string name = fileNameOf(path);
  const size_t dot = name.rfind('.');
  // "walk.01.png" gives "walk.01", while ".png" stays whole because its only dot comes first.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string pathIn(const std::string& folder, const std::string& fileName) { return joinPath(folder, fileName); }

}  // namespace celbind
