#include "common/output_file.h"

#include <cerrno>
#include <cstring>

#include "common/error_words.h"

namespace celbind {

namespace {

bool refuseExisting(const std::vector<std::string>& names, bool force, std::string& error) {
  for (const std::string& name : names) {
    if (name == kStandardOutputName) {
      error = "- is not written to standard output; name a file (./- for a file called -)";
      return true;
    }
    // What --force never replaces is said as such, with it or without:
    // "--force replaces it" would promise what it does not do.
    const ExistingName existing = existingName(name);
    if (existing == ExistingName::None) continue;
    if (existing == ExistingName::NotRegular) {
      error = name + " is not a regular file; it is never replaced";
      return true;
    }
    if (existing == ExistingName::LinkToNotRegular) {
      error = name + " is a link to what is not a regular file; it is never replaced";
      return true;
    }
    if (!force) {
      error = name + " exists; --force replaces it";
      return true;
    }
  }
  return false;
}

// Compares device and index rather than spelling, so "./a", a hard link and a symbolic link all
// match an archive called "a". A name that cannot be described is skipped.
bool namesTheArchive(const std::string& archive, const std::vector<std::string>& names, std::string& error) {
  FileInfo archiveInfo;
  if (!describeName(archive, /*followLinks=*/true, archiveInfo)) return false;
  for (const std::string& name : names) {
    FileInfo info;
    if (describeName(name, /*followLinks=*/true, info) && info.device == archiveInfo.device &&
        info.index == archiveInfo.index) {
      error = name + " is the archive itself";
      return true;
    }
  }
  return false;
}

}  // namespace

ExistingName existingName(const std::string& name) {
  FileInfo info;
  // The name itself is looked at first, its target only if it is a link: a link to a device gives
  // Link, then CharacterDevice, hence LinkToNotRegular.
  if (!describeName(name, /*followLinks=*/false, info)) return ExistingName::None;
  if (info.kind == FileKind::Regular) return ExistingName::Replaceable;
  if (info.kind != FileKind::Link) return ExistingName::NotRegular;
  // A link that leads nowhere (or in a loop) is no regular file either.
  if (!describeName(name, /*followLinks=*/true, info) || info.kind != FileKind::Regular) {
    return ExistingName::LinkToNotRegular;
  }
  return ExistingName::Replaceable;
}

bool outputRefused(const std::string& archive, const std::vector<std::string>& names, bool force,
                   std::string& error) {
  // The archive comes first, so that its name never gets the message that offers --force.
  return namesTheArchive(archive, names, error) || refuseExisting(names, force, error);
}

bool createOutput(NewFile& file, const std::string& name, bool force, std::string& error) {
  switch (file.create(name, force)) {
    case NewFile::Created:
      break;
    case NewFile::CannotReplace:
      error = "cannot replace " + name + ": " + errorWords(errno);
      return false;
    case NewFile::CannotCreate:
      error = "cannot create " + name + ": " + errorWords(errno);
      return false;
  }
  if (file.stream() != nullptr) return true;
  error = "cannot create " + name + ": " + errorWords(errno);
  return false;
}

bool writeOutput(const std::string& name, const std::vector<uint8_t>& bytes, bool force, std::string& error) {
  NewFile file;
  if (!createOutput(file, name, force, error)) return false;
  std::FILE* stream = file.stream();
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
                       std::fflush(stream) == 0 && !std::ferror(stream) && file.finish();
  if (written) return true;
  error = "cannot write " + name + ": " + errorWords(errno);
  file.discard();
  return false;
}

}  // namespace celbind
