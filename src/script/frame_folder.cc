#include "script/frame_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/format.h"
#include "script/frame_picture.h"
#include "script/natural_order.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

// The names of the regular files in the folder (links followed).
bool listFiles(const std::string& folder, std::vector<std::string>& names) {
  std::error_code error;
  fs::directory_iterator entries(fs::u8path(folder), error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    std::error_code kindError;
    if (entry.is_regular_file(kindError)) names.push_back(entry.path().filename().u8string());
  }
  std::sort(names.begin(), names.end(), naturalLess);
  return true;
}

}  // namespace

std::string pathInFolder(const std::string& folder, const std::string& fileName) {
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return separated ? folder + fileName : folder + "/" + fileName;
}

std::string readFrameFolder(const std::string& folder, FrameFolder& result) {
  std::vector<std::string> names;
  if (!listFiles(folder, names)) return format("cannot read the folder %s", folder.c_str());
  for (const std::string& fileName : names) {
    Frame frame;
    frame.fileName = fileName;
    frame.path = pathInFolder(folder, fileName);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(frame.path, bytes, kFrameHeadBytes)) {
      return format("cannot read %s", frame.path.c_str());
    }
    if (frameFormatOf(bytes) == FrameFormat::Neither) {
      result.skipped.push_back(fileName);
      continue;
    }
    if (!readWholeFile(frame.path, bytes)) return format("cannot read %s", frame.path.c_str());
    FramePicture picture;
    const std::string fault = decodeFrame(bytes, picture);
    if (!fault.empty()) return format("%s cannot be read as a frame (%s)", frame.path.c_str(), fault.c_str());
    frame.name = parseFrameName(fileName);
    frame.shape.action = frame.name.action;
    frame.shape.width = picture.width;
    frame.shape.height = picture.height;
    frame.shape.drawn = picture.contentBounds(frame.shape.bounds);
    result.frames.push_back(std::move(frame));
  }
  return "";
}

}  // namespace celbind
