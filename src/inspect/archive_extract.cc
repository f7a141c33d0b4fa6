#include "inspect/archive_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "inspect/archive_verifier.h"
#include "inspect/palette_sources.h"
#include "inspect/rebuild_script.h"
#include "common/format.h"
#include "archive/archive_records.h"

namespace celbind {

namespace {

struct OutputFile {
  std::string name;  // inside the folder
  std::vector<uint8_t> bytes;
};

std::vector<uint8_t> paletteOf(const ArchiveContents& archive, int32_t source) {
  if (source < 0) return std::vector<uint8_t>(kPaletteSize, 0);
  const SpriteEntry& carrier = archive.sprites[static_cast<size_t>(source)];
  const uint8_t* end = archive.dataOf(carrier) + carrier.storedLength;
  return std::vector<uint8_t>(end - kPaletteSize, end);
}

std::vector<OutputFile> plannedFiles(const ArchiveContents& archive, ExtractReport& report) {
  const std::vector<int32_t> sources = paletteSources(archive);
  std::vector<OutputFile> files;
  for (const SpriteEntry& sprite : archive.sprites) {
    if (sprite.isLinked()) continue;
    bool paletteMissing = false;
    files.push_back({spriteFileName(sprite.number), restoreGraphicFile(archive, sprite, sources, &paletteMissing)});
    if (paletteMissing) {
      report.notes.push_back(
          format("sprite %d: no earlier sprite stored a palette, zero bytes stand in for it", sprite.number));
    }
  }
  const std::string script = renderRebuildScript(archive);
  files.push_back({kRebuildScriptName, std::vector<uint8_t>(script.begin(), script.end())});
  return files;
}

bool ensureFolder(const std::string& dir, std::string& error) {
  if (mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST) {
    struct stat info;
    if (stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    error = "not a folder: " + dir;
    return false;
  }
  error = "cannot create folder " + dir + ": " + std::strerror(errno);
  return false;
}

bool refuseExisting(const std::string& dir, const std::vector<OutputFile>& files, std::string& error) {
  for (const OutputFile& file : files) {
    struct stat info;
    const std::string path = dir + "/" + file.name;
    if (lstat(path.c_str(), &info) == 0) {
      error = path + " exists; --force overwrites it";
      return true;
    }
  }
  return false;
}

// O_NOFOLLOW: a link planted under one of our names must not carry the
// write to a file outside the folder.
bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes, bool force, std::string& error) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (force ? O_TRUNC : O_EXCL);
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> restoreGraphicFile(const ArchiveContents& archive, const SpriteEntry& sprite,
                                        const std::vector<int32_t>& sources, bool* paletteMissing) {
  const uint8_t* data = archive.dataOf(sprite);
  std::vector<uint8_t> file(data, data + sprite.storedLength);
  *paletteMissing = false;
  if (!sprite.lacksPalette()) return file;
  const int32_t source = sources[static_cast<size_t>(sprite.number)];
  *paletteMissing = source < 0;
  const std::vector<uint8_t> palette = paletteOf(archive, source);
  file.insert(file.end(), palette.begin(), palette.end());
  file.resize(static_cast<size_t>(std::max<int32_t>(sprite.subheader.dataLength, 0)));
  return file;
}

bool extractArchive(const ArchiveContents& archive, const std::string& dir, bool force, ExtractReport* report,
                    std::string* error) {
  const Verification verification = verifyArchive(archive);
  if (!verification.faults.empty()) {
    *error = format("the archive is not sound (%zu %s, verify names them); its sprites cannot be rebuilt",
                    verification.faults.size(), verification.faults.size() == 1 ? "fault" : "faults");
    return false;
  }
  if (verification.unfinished) {
    report->notes.push_back("unfinished archive: its palette type is unknown, every sprite's palette is "
                            "given in its own answers");
  }
  const std::vector<OutputFile> files = plannedFiles(archive, *report);
  if (!ensureFolder(dir, *error)) return false;
  if (!force && refuseExisting(dir, files, *error)) return false;
  for (const OutputFile& file : files) {
    if (!writeWhole(dir + "/" + file.name, file.bytes, force, *error)) return false;
    report->written.push_back(file.name);
  }
  return true;
}

}  // namespace celbind
