#include "pictures/viewer_page.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "archive/archive_loading.h"
#include "common/command_line.h"
#include "common/base64.h"
#include "common/deflate_stream.h"
#include "common/error_words.h"
#include "common/format.h"
#include "common/platform_files.h"
#include "common/output_file.h"

namespace celbind {

namespace {

// The line of the page the archive's data block takes the place of.
constexpr char kDataMarker[] = "<!-- archive data -->";
// Bytes read and encoded at a time: a multiple of 3, so the pieces' base64
// texts join into one.
constexpr size_t kPieceBytes = size_t{3} << 20;

bool put(const char* bytes, size_t length, std::FILE* to) {
  return std::fwrite(bytes, 1, length, to) == length;
}
bool put(const std::string& text, std::FILE* to) { return put(text.data(), text.size(), to); }

// Writes the base64 text of the whole multiples of 3 at the front of
// `pending` (all of it when `last`) and keeps the rest for the next call.
bool putBase64(std::vector<uint8_t>& pending, bool last, std::string& text, std::FILE* to) {
  const size_t length = last ? pending.size() : pending.size() - pending.size() % 3;
  text.clear();
  appendBase64(pending.data(), length, text);
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
  return put(text, to);
}

// The archive deflated, then base64: the page inflates it with the
// browser's own DecompressionStream. The smaller text is what the browser
// has to parse before the page runs.
bool writeArchiveData(const ArchiveContents& archive, std::FILE* to) {
  std::vector<uint8_t> piece(static_cast<size_t>(std::min<int64_t>(archive.fileLength, kPieceBytes)));
  std::vector<uint8_t> pending;
  std::string text;
  DeflateStream deflate;
  for (int64_t from = 0; from < archive.fileLength;) {
    const size_t length = static_cast<size_t>(std::min<int64_t>(archive.fileLength - from, kPieceBytes));
    archive.source->read(from, piece.data(), length);
    if (!deflate.add(piece.data(), length, pending) || !putBase64(pending, false, text, to)) return false;
    from += static_cast<int64_t>(length);
  }
  return deflate.finish(pending) && putBase64(pending, true, text, to);
}

// A settings file's bytes as base64 in a data block that never runs, with
// the file's own name, which the page saves it under again.
bool writeSettingsBlock(const char* id, const std::string& fileName, const std::string& text, std::FILE* to) {
  std::string encoded;
  appendBase64(reinterpret_cast<const uint8_t*>(text.data()), text.size(), encoded);
  return put(format("<script type=\"application/octet-stream\" id=\"%s\" data-name=\"%s\">", id,
                    escapeHtmlAttribute(splitPath(fileName).last).c_str()),
             to) &&
         put(encoded, to) && put(std::string("</script>"), to);
}

}  // namespace

std::string escapeHtmlAttribute(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

bool writeViewerPage(const ArchiveContents& archive, const std::string& shownName, std::FILE* to,
                     const ShownSettings* settings) {
  const char* page = reinterpret_cast<const char*>(kViewerPage);
  const char* pageEnd = page + kViewerPageSize;
  const char* marker = std::search(page, pageEnd, kDataMarker, kDataMarker + std::strlen(kDataMarker));
  if (marker == pageEnd) return false;
  const char* afterMarker = marker + std::strlen(kDataMarker);
  // Base64 holds no '<', so no byte of the archive can end the block.
  return put(page, static_cast<size_t>(marker - page), to) &&
         put("<script type=\"application/octet-stream\" id=\"archive-data\" data-encoding=\"deflate\" data-length=\"" +
                 std::to_string(archive.fileLength) + "\" data-name=\"" + escapeHtmlAttribute(shownName) + "\">",
             to) &&
         writeArchiveData(archive, to) && put(std::string("</script>"), to) &&
         (settings == nullptr || settings->groupsFile.empty() ||
          writeSettingsBlock("groups-data", settings->groupsFile, settings->groupsText, to)) &&
         (settings == nullptr || settings->timingFile.empty() ||
          writeSettingsBlock("timing-data", settings->timingFile, settings->timingText, to)) &&
         put(afterMarker, static_cast<size_t>(pageEnd - afterMarker), to);
}

int runView(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  const std::string& archivePath = line.operands[0];
  const std::string& pagePath = line.operands[1];
  ShownSettings settings;
  std::string refusal = readShownSettings(line, settings);
  if (refusal.empty()) refusal = refusedOverSettings(settings, {pagePath});
  if (!refusal.empty()) {
    err << "celbind-inspect: " << refusal << "\n";
    return kTrouble;
  }
  ArchiveContents archive;
  if (!loadArchive(archivePath, archive, err)) return kTrouble;
  if (archive.fileLength > kLargestViewedArchive) {
    err << "celbind-inspect: " << archivePath
        << " is larger than 256 MiB; open it in the installed page share/celbind/viewer.html instead\n";
    return kTrouble;
  }
  std::string error;
  NewFile file;
  if (outputRefused(archivePath, {pagePath}, line.has("--force"), error) ||
      !createOutput(file, pagePath, line.has("--force"), error)) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  std::FILE* stream = file.stream();
  if (stream == nullptr || !writeViewerPage(archive, splitPath(archivePath).last, stream, &settings) || std::fflush(stream) != 0 ||
      std::ferror(stream) || !file.finish()) {
    err << "celbind-inspect: cannot write " << pagePath << ": " << errorWords(errno) << "\n";
    file.discard();
    return kTrouble;
  }
  out << format("wrote %s (%lld %s)\n", pagePath.c_str(), static_cast<long long>(archive.spriteCount),
                archive.spriteCount == 1 ? "sprite" : "sprites");
  return kDone;
}

}  // namespace celbind
