#include "script/frame_folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <set>
#include <system_error>
#include <thread>

#include "common/error_words.h"
#include "common/folder_paths.h"
#include "common/format.h"
#include "common/platform_files.h"
#include "image/content_kind.h"
#include "image/pcx_kind.h"
#include "image/png_decoder.h"
#include "script/frame_picture.h"
#include "settings/folder_files.h"
#include "common/natural_order.h"

namespace celbind {

namespace {

// Frames read at once, each decoded whole: a bound on the memory they hold.
constexpr size_t kReadersAtOnce = 8;

// What a name in the folder is, links followed: Regular for a frame's
// file; otherwise why it is left out, "" for a subfolder, which is not a
// file.
FileKind kindOf(const std::string& path, std::string& whyLeftOut) {
  FileInfo named, target;
  const bool link = describeName(path, false, named) && named.kind == FileKind::Link;
  if (!describeName(path, true, target)) {
    whyLeftOut = !link ? "not a regular file" : errno == ELOOP ? "a loop of links" : "a link to nothing";
    return FileKind::Other;
  }
  switch (target.kind) {
    case FileKind::Regular:
    case FileKind::Folder:
      whyLeftOut = "";
      break;
    case FileKind::Pipe:
      whyLeftOut = "a named pipe";
      break;
    default:
      whyLeftOut = "not a regular file";
  }
  return target.kind;
}

// The names of the regular files in the folder (links followed), and every
// other file left out with why.
bool listFiles(const std::string& folder, std::vector<std::string>& names,
               std::vector<std::pair<std::string, std::string>>& others) {
  std::vector<std::string> entries;
  if (!listFolder(folder, entries)) return false;
  for (const std::string& name : entries) {
    std::string why;
    const FileKind kind = kindOf(pathInFolder(folder, name), why);
    // The folder's own settings and palette files go without saying.
    if (kind == FileKind::Regular && isFolderSettingsFile(name)) continue;
    const std::string neverAFrame = whyNeverAFrame(name);
    if (kind == FileKind::Regular && !neverAFrame.empty()) {
      others.emplace_back(name, neverAFrame);
    } else if (kind == FileKind::Regular) {
      names.push_back(name);
    } else if (!why.empty()) {
      others.emplace_back(name, why);
    }
  }
  std::sort(names.begin(), names.end(), naturalLess);
  return true;
}

// One frame's file; "" or why it cannot be a frame. `isFrame` is false for
// a file that is neither PCX nor PNG; `offPalette` tells a PNG refused only
// for what unify --colours brings onto one palette.
std::string readFrame(Frame& frame, bool& isFrame, bool& offPalette) {
  std::vector<uint8_t> bytes;
  isFrame = false;
  if (!readWholeFile(frame.path, bytes, kFrameHeadBytes)) return "cannot read " + frame.path + ": " + errorWords(errno);
  if (frameFormatOf(bytes) == FrameFormat::Neither) {
    // Named as a frame, holding something else: refused with what it holds.
    if (!nameSaysFrame(frame.fileName)) return "";
    return format("%s cannot be read as a frame (%s, neither PCX nor PNG)", frame.path.c_str(),
                  contentKindWords(bytes.data(), bytes.size()).c_str());
  }
  isFrame = true;
  frame.unshownKind = pcxKindReadersCannotShow(bytes.data(), bytes.size());
  if (!readWholeFile(frame.path, bytes)) return "cannot read " + frame.path + ": " + errorWords(errno);
  FramePicture picture;
  const std::string fault = decodeFrame(bytes, picture);
  offPalette = fault == kPngTooManyColours || fault == kPngPartlyTransparent;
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
  return joinPath(folder, fileName);
}

std::string readFrameFolder(const std::string& folder, FrameFolder& result) {
  return readFrameFolder(folder, result, FrameFolder(), {});
}

std::string readFrameFolder(const std::string& folder, FrameFolder& result, const FrameFolder& earlier,
                            const std::vector<std::string>& unchanged) {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> others;
  if (!listFiles(folder, names, others)) {
    return format("cannot read the folder %s: %s", folder.c_str(), errorWords(errno).c_str());
  }
  std::map<std::string, const Frame*> kept;
  for (const Frame& frame : earlier.frames) kept[frame.fileName] = &frame;
  const std::set<std::string> same(unchanged.begin(), unchanged.end());
  const auto keptFrame = [&](const std::string& name) -> const Frame* {
    const auto found = kept.find(name);
    return found != kept.end() && same.count(name) != 0 ? found->second : nullptr;
  };
  // The files to read are read on the machine's cores, each on its own.
  std::vector<Frame> read(names.size());
  std::vector<std::string> readFaults(names.size());
  std::vector<char> readIsFrame(names.size(), 0);
  std::vector<char> readOffPalette(names.size(), 0);
  std::vector<size_t> toRead;
  for (size_t i = 0; i < names.size(); ++i) {
    if (keptFrame(names[i]) == nullptr) toRead.push_back(i);
  }
  std::atomic<size_t> next{0};
  const auto reader = [&] {
    for (size_t at = next++; at < toRead.size(); at = next++) {
      const size_t i = toRead[at];
      read[i].fileName = names[i];
      read[i].path = pathInFolder(folder, names[i]);
      bool isFrame = false;
      bool offPalette = false;
      readFaults[i] = readFrame(read[i], isFrame, offPalette);
      readIsFrame[i] = isFrame;
      readOffPalette[i] = offPalette;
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
  size_t offPalette = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& fileName = names[i];
    if (const Frame* earlierFrame = keptFrame(fileName)) {
      result.frames.push_back(*earlierFrame);
      continue;
    }
    Frame frame = std::move(read[i]);
    const bool isFrame = readIsFrame[i] != 0;
    const std::string& fault = readFaults[i];
    if (!fault.empty()) {
      // Every frame that cannot be read is named, so that one round fixes them all.
      faults += (faults.empty() ? "" : "\n") + fault;
      if (readOffPalette[i] != 0) ++offPalette;
    } else if (!isFrame) {
      others.emplace_back(fileName, "neither PCX nor PNG");
    } else {
      result.frames.push_back(std::move(frame));
    }
  }
  if (offPalette > 0) {
    // Art drawn in true colour is the usual case, and what to do is not
    // obvious from one frame's refusal.
    faults += format("\n%zu %s not on one palette (more than 255 colours, or soft edges): "
                     "celbind-script unify --colours 255 %s OUTDIR puts every frame on one, then new OUTDIR",
                     offPalette, offPalette == 1 ? "frame is" : "frames are",
                     folder.find(' ') == std::string::npos ? folder.c_str() : ("\"" + folder + "\"").c_str());
  }
  std::sort(others.begin(), others.end(),
            [](const auto& a, const auto& b) { return naturalLess(a.first, b.first); });
  for (const auto& [name, why] : others) result.leftOut.push_back(why + ": " + name);
  return faults;
}

}  // namespace celbind
