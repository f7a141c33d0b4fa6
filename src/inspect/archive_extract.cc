#include "inspect/archive_extract.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "archive/archive_verifier.h"
#include "archive/restored_sprite.h"
#include "common/error_words.h"
#include "common/folder_paths.h"
#include "inspect/rebuild_script.h"
#include "pictures/sprite_png.h"
#include "common/file_identity.h"
#include "common/format.h"
#include "common/output_file.h"
#include "archive/archive_records.h"
#include "common/platform_files.h"

namespace celbind {

namespace {

void addNote(ExtractReport& report, const std::string& text) {
  if (report.note) report.note(text);
}

// Notes the sprites stored without a palette that no earlier sprite carries.
void notePaletteGaps(const ArchiveContents& archive, ExtractReport& report) {
  forEachStoredSprite(archive, [&report](const SpriteEntry& sprite, const SpriteEntry* carrier) {
    if (sprite.lacksPalette() && carrier == nullptr) {
      addNote(report, format("sprite %d: no earlier sprite stored a palette, zero bytes stand in for it", sprite.number));
    }
    return true;
  });
}

bool ensureFolder(const std::string& dir, std::string& error) {
  if (makeFolder(dir) || errno == EEXIST) {
    FileInfo info;
    if (describeName(dir, /*followLinks=*/true, info) && info.kind == FileKind::Folder) return true;
    error = "not a folder: " + dir;
    return false;
  }
  error = "cannot create folder " + dir + ": " + errorWords(errno);
  return false;
}

// Whether a name may be taken: not the archive being read (which --force
// would destroy), and free, or with `force` a regular file or a link to one,
// which is then replaced. Never a pipe or device, which opening could block
// on or write into, nor a folder, nor a link to any of them.
bool nameUsable(const std::string& path, const FileIdentity& archiveFile, bool force, std::string& error) {
  if (identityOfName(path).sameFileAs(archiveFile)) {
    error = path + " is the archive itself";
    return false;
  }
  const ExistingName existing = existingName(path);
  if (existing == ExistingName::None) return true;
  if (existing != ExistingName::Replaceable) {
    error = path + ": not a regular file, not replaced";
    return false;
  }
  if (!force) {
    error = path + " exists; --force overwrites it";
    return false;
  }
  return true;
}

bool namesUsable(const ArchiveContents& archive, const std::string& dir, const ExtractOptions& options,
                 std::string& error) {
  const FileIdentity archiveFile =
      options.archivePath.empty() ? FileIdentity() : identityOfName(options.archivePath);
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) {
    if (sprite.isLinked()) continue;
    if (!nameUsable(joinPath(dir, spriteFileName(sprite.number)), archiveFile, options.force, error)) {
      return false;
    }
    if (options.png &&
        !nameUsable(joinPath(dir, spritePngName(sprite.number)), archiveFile, options.force, error)) {
      return false;
    }
  }
  return nameUsable(joinPath(dir, kRebuildScriptName), archiveFile, options.force, error);
}

// A file created anew inside the folder (NewFile): a hard or symbolic link
// planted under the name cannot carry the write to a file outside the
// folder.
class OutputFile {
 public:
  bool create(const std::string& path, bool replace, std::string& error) {
    path_ = path;
    switch (file_.create(path, replace)) {
      case NewFile::Created:
        return true;
      case NewFile::CannotReplace:
        error = "cannot replace " + path + ": " + errorWords(errno);
        return false;
      case NewFile::CannotCreate:
        break;
    }
    error = "cannot create " + path + ": " + errorWords(errno);
    return false;
  }

  bool write(const uint8_t* bytes, size_t length, std::string& error) {
    size_t done = 0;
    while (done < length) {
      const int64_t n = writeSome(file_.fd(), bytes + done, length - done);
      if (n <= 0) {
        error = "cannot write " + path_ + ": " + errorWords(errno);
        return false;
      }
      done += static_cast<size_t>(n);
    }
    return true;
  }

  bool write(const std::string& text, std::string& error) {
    return write(reinterpret_cast<const uint8_t*>(text.data()), text.size(), error);
  }

  bool close(std::string& error) {
    if (!file_.finish()) {
      error = "cannot write " + path_ + ": " + errorWords(errno);
      return false;
    }
    return true;
  }

 private:
  NewFile file_;
  std::string path_;
};

// The stored bytes a piece at a time, then what they left out.
bool writeSpriteFile(const ArchiveContents& archive, const SpriteEntry& sprite, const SpriteEntry* carrier,
                     const std::string& path, bool force, std::string& error) {
  OutputFile file;
  if (!file.create(path, force, error)) return false;
  bool written = true;
  archive.forEachStoredPiece(sprite, [&](const uint8_t* piece, size_t length) {
    written = written && file.write(piece, length, error);
  });
  const std::vector<uint8_t> tail = restoredTail(archive, sprite, carrier);
  return written && file.write(tail.data(), tail.size(), error) && file.close(error);
}

// The largest graphic file tried as PNG. It is held whole to be decoded;
// an 8-bit PCX image within the size limits is far shorter unless its lines
// carry long padding, and a longer sprite is written as PCX.
constexpr int64_t kLargestPngSource = int64_t{256} << 20;

// Writes the sprite as PNG when its graphic file is an 8-bit image that
// decodes; `written` tells whether it was.
bool writePngFile(const ArchiveContents& archive, const SpriteEntry& sprite, const SpriteEntry* carrier,
                  const std::string& path, bool force, bool& written, std::string& error) {
  written = false;
  if (sprite.subheader.dataLength > kLargestPngSource) return true;
  bool paletteMissing = false;
  const std::vector<uint8_t> source = restoreGraphicFile(archive, sprite, carrier, &paletteMissing);
  std::vector<uint8_t> png;
  if (!spriteAsPng(source.data(), source.size(), png)) return true;
  OutputFile file;
  written = true;
  return file.create(path, force, error) && file.write(png.data(), png.size(), error) && file.close(error);
}

bool writeSpriteFiles(const ArchiveContents& archive, const std::string& dir, const ExtractOptions& options,
                      std::vector<bool>& writtenAsPng, ExtractReport& report, std::string& error) {
  return forEachStoredSprite(archive, [&](const SpriteEntry& sprite, const SpriteEntry* carrier) {
    bool png = false;
    if (options.png) {
      if (!writePngFile(archive, sprite, carrier, joinPath(dir, spritePngName(sprite.number)), options.force, png,
                        error)) {
        return false;
      }
      if (!png) addNote(report, format("sprite %d: not an 8-bit image that decodes, written as PCX", sprite.number));
    }
    if (!png && !writeSpriteFile(archive, sprite, carrier, joinPath(dir, spriteFileName(sprite.number)),
                                 options.force, error)) {
      return false;
    }
    if (png) {
      writtenAsPng.resize(static_cast<size_t>(sprite.number) + 1, false);
      writtenAsPng[static_cast<size_t>(sprite.number)] = true;
    }
    ++report.filesWritten;
    return true;
  });
}

bool writeScript(const ArchiveContents& archive, const std::string& dir, bool force,
                 const std::vector<bool>& writtenAsPng, ExtractReport& report, std::string& error) {
  constexpr size_t kFlushAt = 65536;
  OutputFile file;
  if (!file.create(joinPath(dir, kRebuildScriptName), force, error)) return false;
  std::string text = rebuildScriptHead(archive);
  SpriteWalk walk(archive);
  SpriteEntry sprite;
  while (walk.next(sprite)) {
    text += rebuildScriptSprite(archive, sprite, &writtenAsPng);
    if (text.size() < kFlushAt) continue;
    if (!file.write(text, error)) return false;
    text.clear();
  }
  if (!file.write(text, error) || !file.close(error)) return false;
  ++report.filesWritten;
  return true;
}

}  // namespace

bool extractArchive(const ArchiveContents& archive, const std::string& dir, bool force, ExtractReport* report,
                    std::string* error) {
  ExtractOptions options;
  options.force = force;
  return extractArchive(archive, dir, options, report, error);
}

bool extractArchive(const ArchiveContents& archive, const std::string& dir, const ExtractOptions& options,
                    ExtractReport* report, std::string* error) {
  const Verification verification = verifyArchive(archive, [](const ArchiveFault&) {});
  if (verification.faultCount > 0) {
    *error = format("the archive is not sound (%lld %s, verify names them); its sprites cannot be rebuilt",
                    static_cast<long long>(verification.faultCount), verification.faultCount == 1 ? "fault" : "faults");
    return false;
  }
  if (verification.unfinished) {
    addNote(*report, "unfinished archive: its palette type is unknown, every sprite's palette is "
                     "given in its own answers");
  }
  notePaletteGaps(archive, *report);
  if (!ensureFolder(dir, *error)) return false;
  if (!namesUsable(archive, dir, options, *error)) return false;
  // One flag a sprite, for the script to name each linked sprite's file.
  std::vector<bool> writtenAsPng;
  return writeSpriteFiles(archive, dir, options, writtenAsPng, *report, *error) &&
         writeScript(archive, dir, options.force, writtenAsPng, *report, *error);
}

}  // namespace celbind
