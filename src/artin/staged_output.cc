#include "artin/staged_output.h"

#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "artin/art_file.h"
#include "common/error_words.h"
#include "common/format.h"
#include "common/output_file.h"
#include "common/platform_files.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

// Where the files a folder replaces wait until the new ones are in place.
// Every output name has an extension, so none is ever this.
constexpr char kReplacedFolder[] = "replaced";

std::string withoutTrailingSeparators(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

bool isFolder(const std::string& name) {
  FileInfo info;
  return describeName(name, /*followLinks=*/true, info) && info.kind == FileKind::Folder;
}

bool exists(const std::string& name) {
  FileInfo info;
  return describeName(name, /*followLinks=*/false, info);
}

std::string moved(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(fs::u8path(from), fs::u8path(to), error);
  return error ? errorWords(error) : "";
}

// The folders above `folder` that are not there yet, outermost first.
std::vector<std::string> missingAbove(const std::string& folder) {
  std::vector<std::string> missing;
  std::string above = withoutTrailingSeparators(splitPath(withoutTrailingSeparators(folder)).folder);
  while (!above.empty() && !exists(above)) {
    missing.insert(missing.begin(), above);
    const std::string next = withoutTrailingSeparators(splitPath(above).folder);
    if (next == above) break;
    above = next;
  }
  return missing;
}

}  // namespace

StagedOutput::StagedOutput(std::string outFolder) : outFolder_(std::move(outFolder)) {}

StagedOutput::~StagedOutput() {
  if (finished_) return;
  removeStaging();
  for (auto folder = madeAbove_.rbegin(); folder != madeAbove_.rend(); ++folder) {
    std::error_code ignored;
    fs::remove(fs::u8path(*folder), ignored);
  }
}

std::string StagedOutput::finalName(const std::string& fileName) const { return pathIn(outFolder_, fileName); }

std::string StagedOutput::stagedName(const std::string& fileName) const { return pathIn(staging_, fileName); }

std::string StagedOutput::begin() {
  const std::string cannot = "cannot create the folder " + outFolder_;
  outFolderExisted_ = exists(outFolder_);
  if (outFolderExisted_ && !isFolder(outFolder_)) return cannot + ": a file of that name is there";
  std::string besideIn;  // the folder the staging folder goes in
  std::string prefix = ".celbind-staging";
  if (outFolderExisted_) {
    besideIn = outFolder_;
  } else {
    for (const std::string& folder : missingAbove(outFolder_)) {
      if (makeFolder(folder)) {
        madeAbove_.push_back(folder);
        continue;
      }
      const int why = errno;
      if (!isFolder(folder)) return cannot + ": " + errorWords(why);
    }
    const PathParts parts = splitPath(withoutTrailingSeparators(outFolder_));
    besideIn = parts.folder.empty() ? "." : parts.folder;
    prefix += "-" + parts.last;
  }
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = pathIn(besideIn, format("%s-%08x", prefix.c_str(), static_cast<unsigned>(random())));
    if (makeFolder(name)) {
      staging_ = name;
      return "";
    }
    if (errno != EEXIST) break;
  }
  return cannot + ": " + errorWords(errno);
}

std::string StagedOutput::write(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  std::string error;
  if (writeOutput(stagedName(fileName), bytes, /*force=*/false, error)) {
    written_.push_back(fileName);
    return "";
  }
  const std::string staged = stagedName(fileName);
  const size_t at = error.find(staged);
  if (at != std::string::npos) error.replace(at, staged.size(), finalName(fileName));
  return error;
}

std::string StagedOutput::finish() {
  const std::string fault = moveIntoPlace();
  if (!fault.empty()) return fault;
  finished_ = true;
  removeStaging();
  return "";
}

// A new output folder is the staging folder renamed. Into one that was
// there, each file goes in turn, what it replaces moved aside; on a
// failure every move made is undone, last first.
std::string StagedOutput::moveIntoPlace() {
  if (!outFolderExisted_) {
    if (exists(outFolder_)) return "cannot create the folder " + outFolder_ + ": it was made by another program meanwhile";
    const std::string fault = moved(staging_, withoutTrailingSeparators(outFolder_));
    if (!fault.empty()) return "cannot create the folder " + outFolder_ + ": " + fault;
    staging_.clear();
    return "";
  }
  const std::string replaced = pathIn(staging_, kReplacedFolder);
  if (!makeFolder(replaced)) {
    return "cannot write in " + outFolder_ + ": " + errorWords(errno);
  }
  std::vector<std::pair<std::string, std::string>> done;  // (from, to) of every move made
  std::string fault;
  for (const std::string& name : written_) {
    const std::string target = finalName(name);
    if (exists(target)) {
      fault = moved(target, pathIn(replaced, name));
      if (!fault.empty()) {
        fault = "cannot replace " + target + ": " + fault;
        break;
      }
      done.emplace_back(target, pathIn(replaced, name));
    }
    fault = moved(stagedName(name), target);
    if (!fault.empty()) {
      fault = "cannot put " + target + " in place: " + fault;
      break;
    }
    done.emplace_back(stagedName(name), target);
  }
  if (fault.empty()) return "";
  for (auto move = done.rbegin(); move != done.rend(); ++move) moved(move->second, move->first);
  return fault;
}

void StagedOutput::removeStaging() {
  if (staging_.empty()) return;
  std::error_code ignored;
  fs::remove_all(fs::u8path(staging_), ignored);
  staging_.clear();
}

}  // namespace celbind
