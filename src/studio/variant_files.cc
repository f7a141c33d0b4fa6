#include "studio/variant_files.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "common/ascii_case.h"
#include "common/platform_files.h"
#include "palette/palette_file.h"
#include "script/frame_folder.h"
#include "settings/settings_lines.h"
#include "studio/request_checks.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

bool endsWithGpl(const std::string& name) {
  if (name.size() < 4) return false;
  return asciiLowered(name.substr(name.size() - 4)) == ".gpl";
}

// Whether `path` is a plain file of the folder (no link), and, when it is,
// whether the studio wrote it.
VariantChange judged(const std::string& path) {
  FileInfo info;
  if (!describeName(path, false, info)) return VariantChange::Missing;
  if (info.kind != FileKind::Regular) return VariantChange::NotPlain;
  std::string text;
  if (!readSettingsFile(path, text).empty() || !isStudioVariant(text)) return VariantChange::NotTheStudios;
  return VariantChange::Done;
}

}  // namespace

bool isStudioVariant(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == kVariantMark) return true;
  }
  return false;
}

std::string markedVariant(const std::string& name, const std::string& bytes, std::string& marked) {
  PaletteColours colours;
  std::string problem;
  if (!parsePaletteFile(PaletteFileKind::Gimp, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), colours,
                        problem)) {
    return notAPaletteFileLine(name, problem);
  }
  if (isStudioVariant(bytes)) {
    marked = bytes;
    return "";
  }
  const size_t end = bytes.find('\n');
  const bool crlf = end != std::string::npos && end > 0 && bytes[end - 1] == '\r';
  const std::string lineEnd = crlf ? "\r\n" : "\n";
  marked = end == std::string::npos ? bytes + lineEnd + kVariantMark + lineEnd
                                    : bytes.substr(0, end + 1) + kVariantMark + lineEnd + bytes.substr(end + 1);
  return "";
}

std::vector<std::string> studioVariants(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(folder), error)) {
    const std::string name = entry.path().filename().u8string();
    if (!endsWithGpl(name) || !settingsName(name)) continue;
    if (judged(pathInFolder(folder, name)) == VariantChange::Done) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

VariantChange moveVariant(const std::string& folder, const std::string& from, const std::string& to) {
  const std::string source = pathInFolder(folder, from), target = pathInFolder(folder, to);
  const VariantChange found = judged(source);
  if (found != VariantChange::Done) return found;
  FileInfo info;
  if (describeName(target, false, info)) return VariantChange::TargetTaken;
  std::error_code error;
  fs::rename(fs::u8path(source), fs::u8path(target), error);
  return error ? VariantChange::Failed : VariantChange::Done;
}

VariantChange removeVariant(const std::string& folder, const std::string& name) {
  const std::string path = pathInFolder(folder, name);
  const VariantChange found = judged(path);
  if (found != VariantChange::Done) return found;
  std::error_code error;
  return fs::remove(fs::u8path(path), error) && !error ? VariantChange::Done : VariantChange::Failed;
}

}  // namespace celbind
