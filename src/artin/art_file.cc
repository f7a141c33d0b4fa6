#include "artin/art_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/format.h"
#include "common/input_file.h"
#include "common/platform_files.h"
#include "image/content_kind.h"
#include "image/pcx_check.h"
#include "image/png_decoder.h"

namespace celbind {

namespace fs = std::filesystem;

std::string readArtFile(const std::string& name, int64_t limit, std::vector<uint8_t>& bytes) {
  InputFile file;
  if (!file.open(name)) return format("cannot read %s: %s", name.c_str(), std::strerror(errno));
  if (file.size() > limit) {
    return format("%s is larger than %lld bytes", name.c_str(), static_cast<long long>(limit));
  }
  bytes.resize(static_cast<size_t>(file.size()));
  if (file.readFromStart(bytes.data(), bytes.size()) != bytes.size()) {
    return format("cannot read %s: %s", name.c_str(), std::strerror(errno));
  }
  return "";
}

bool listArtFrames(const std::string& folder, std::vector<std::string>& paths) {
  std::error_code error;
  fs::directory_iterator entries(fs::u8path(folder), error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    std::error_code kindError;
    if (!entry.is_regular_file(kindError)) continue;
    const std::string path = pathIn(folder, entry.path().filename().u8string());
    InputFile file;
    uint8_t head[kPcxHeaderBytes];
    if (!file.open(path)) continue;
    const size_t length = file.readFromStart(head, sizeof head);
    // A file named as a frame is taken whatever it holds, so that one
    // holding something else is refused by name, not passed over.
    if (hasPngSignature(head, length) || hasPcxHeader(head, length) ||
        nameSaysFrame(entry.path().filename().u8string())) {
      paths.push_back(path);
    }
  }
  return true;
}

std::string makeOutFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::u8path(folder), error);
  FileInfo info;
  if (describeName(folder, true, info) && info.kind == FileKind::Folder) return "";
  return "cannot create the folder " + folder + (error ? ": " + error.message() : "");
}

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string baseNameOf(const std::string& path) {
  const std::string name = fileNameOf(path);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string pathIn(const std::string& folder, const std::string& fileName) {
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return separated ? folder + fileName : folder + "/" + fileName;
}

}  // namespace celbind
