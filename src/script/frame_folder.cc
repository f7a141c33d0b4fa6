#include "script/frame_folder.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "common/format.h"
#include "image/pcx_kind.h"
#include "script/frame_picture.h"
#include "common/natural_order.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

// Why a name in the folder that is no regular file (links followed) is
// left out; "" for a subfolder, which is not a file.
std::string whyLeftOut(const fs::directory_entry& entry) {
  std::error_code error;
  const bool link = entry.is_symlink(error);
  const fs::file_status target = fs::status(entry.path(), error);
  if (link && error) {
    return error == std::errc::too_many_symbolic_link_levels ? "a loop of links" : "a link to nothing";
  }
  if (error) return "not a regular file";
  switch (target.type()) {
    case fs::file_type::directory:
      return "";
    case fs::file_type::fifo:
      return "a named pipe";
    default:
      return "not a regular file";
  }
}

// The names of the regular files in the folder (links followed), and every
// other file left out with why.
bool listFiles(const std::string& folder, std::vector<std::string>& names,
               std::vector<std::pair<std::string, std::string>>& others) {
  std::error_code error;
  fs::directory_iterator entries(fs::u8path(folder), error);
  if (error) return false;
  for (const fs::directory_entry& entry : entries) {
    std::error_code kindError;
    const std::string name = entry.path().filename().u8string();
    if (entry.is_regular_file(kindError)) {
      names.push_back(name);
      continue;
    }
    const std::string why = whyLeftOut(entry);
    if (!why.empty()) others.emplace_back(name, why);
  }
  std::sort(names.begin(), names.end(), naturalLess);
  return true;
}

// One frame's file; "" or why it cannot be a frame. `isFrame` is false for
// a file that is neither PCX nor PNG.
std::string readFrame(Frame& frame, bool& isFrame) {
  std::vector<uint8_t> bytes;
  isFrame = false;
  if (!readWholeFile(frame.path, bytes, kFrameHeadBytes)) return "cannot read " + frame.path;
  if (frameFormatOf(bytes) == FrameFormat::Neither) return "";
  isFrame = true;
  frame.unshownKind = pcxKindReadersCannotShow(bytes.data(), bytes.size());
  if (!readWholeFile(frame.path, bytes)) return "cannot read " + frame.path;
  FramePicture picture;
  const std::string fault = decodeFrame(bytes, picture);
  if (!fault.empty()) return format("%s cannot be read as a frame (%s)", frame.path.c_str(), fault.c_str());
  frame.identity = identityOfName(frame.path);
  frame.name = parseFrameName(frame.fileName);
  frame.shape.action = frame.name.action;
  frame.shape.width = picture.width;
  frame.shape.height = picture.height;
  frame.shape.drawn = picture.contentBounds(frame.shape.bounds);
  return "";
}

}  // namespace

std::string pathInFolder(const std::string& folder, const std::string& fileName) {
  const bool separated = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
  return separated ? folder + fileName : folder + "/" + fileName;
}

std::string readFrameFolder(const std::string& folder, FrameFolder& result) {
  return readFrameFolder(folder, result, FrameFolder(), {});
}

std::string readFrameFolder(const std::string& folder, FrameFolder& result, const FrameFolder& earlier,
                            const std::vector<std::string>& unchanged) {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> others;
  if (!listFiles(folder, names, others)) return format("cannot read the folder %s", folder.c_str());
  std::map<std::string, const Frame*> kept;
  for (const Frame& frame : earlier.frames) kept[frame.fileName] = &frame;
  const std::set<std::string> same(unchanged.begin(), unchanged.end());
  std::string faults;
  for (const std::string& fileName : names) {
    const auto earlierFrame = kept.find(fileName);
    if (earlierFrame != kept.end() && same.count(fileName) != 0) {
      result.frames.push_back(*earlierFrame->second);
      continue;
    }
    Frame frame;
    frame.fileName = fileName;
    frame.path = pathInFolder(folder, fileName);
    bool isFrame = false;
    const std::string fault = readFrame(frame, isFrame);
    if (!fault.empty()) {
      // Every frame that cannot be read is named, so that one round fixes them all.
      faults += (faults.empty() ? "" : "\n") + fault;
    } else if (!isFrame) {
      others.emplace_back(fileName, "neither PCX nor PNG");
    } else {
      result.frames.push_back(std::move(frame));
    }
  }
  std::sort(others.begin(), others.end(),
            [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
  for (const auto& [name, why] : others) result.leftOut.push_back(why + ": " + name);
  return faults;
}

}  // namespace celbind
