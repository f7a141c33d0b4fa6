#include "script/frame_folder.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "common/format.h"
#include "image/pcx_kind.h"
#include "script/frame_picture.h"
#include "common/natural_order.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

// Frames read at once, each decoded whole: a bound on the memory they hold.
constexpr size_t kReadersAtOnce = 8;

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
  // The files to read are read on the machine's cores, each on its own.
  std::vector<Frame> read(names.size());
  std::vector<std::string> readFaults(names.size());
  std::vector<char> readIsFrame(names.size(), 0);
  std::vector<size_t> toRead;
  for (size_t i = 0; i < names.size(); ++i) {
    const auto earlierFrame = kept.find(names[i]);
    if (earlierFrame == kept.end() || same.count(names[i]) == 0) toRead.push_back(i);
  }
  std::atomic<size_t> next{0};
  const auto reader = [&] {
    for (size_t at = next++; at < toRead.size(); at = next++) {
      const size_t i = toRead[at];
      read[i].fileName = names[i];
      read[i].path = pathInFolder(folder, names[i]);
      bool isFrame = false;
      readFaults[i] = readFrame(read[i], isFrame);
      readIsFrame[i] = isFrame;
    }
  };
  std::vector<std::thread> helpers;
  const size_t threads = std::min<size_t>(std::thread::hardware_concurrency(), kReadersAtOnce);
  try {
    for (size_t t = 1; t < threads && t < toRead.size(); ++t) helpers.emplace_back(reader);
  } catch (const std::system_error&) {
    // No more threads to be had: those there are read the rest.
  }
  reader();
  for (std::thread& helper : helpers) helper.join();
  std::string faults;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& fileName = names[i];
    const auto earlierFrame = kept.find(fileName);
    if (earlierFrame != kept.end() && same.count(fileName) != 0) {
      result.frames.push_back(*earlierFrame->second);
      continue;
    }
    Frame frame = std::move(read[i]);
    const bool isFrame = readIsFrame[i] != 0;
    const std::string& fault = readFaults[i];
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
