#include "script/frame_folder.h"

#include <algorithm>
#include <cerrno>

#include "common/error_words.h"
#include "common/folder_paths.h"
#include "common/format.h"
#include "common/platform_files.h"
#include "image/content_kind.h"
#include "image/pcx_kind.h"
#include "script/frame_picture.h"
#include "common/natural_order.h"

namespace celbind {

namespace {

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
    if (kind == FileKind::Regular) {
      names.push_back(name);
    } else if (!why.empty()) {
      others.emplace_back(name, why);
    }
  }
  std::sort(names.begin(), names.end(), naturalLess);
  return true;
}

// One frame's file; "" or why it cannot be a frame. `isFrame` is false for
// a file that is neither PCX nor PNG.
std::string readFrame(Frame& frame, bool& isFrame) {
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
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> others;
  if (!listFiles(folder, names, others)) {
    return format("cannot read the folder %s: %s", folder.c_str(), errorWords(errno).c_str());
  }
  std::string faults;
  for (const std::string& fileName : names) {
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
