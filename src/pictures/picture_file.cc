#include "pictures/picture_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/error_words.h"

namespace celbind {

bool PictureFile::open(bool force, int32_t width, int32_t height, std::string& error) {
  if (!createOutput(file_, name_, force, error)) return false;
  if (!png_.start(file_.stream(), width, height, &error)) return failWith(name_ + ": " + error, error);
  return true;
}

bool PictureFile::writeRow(const uint8_t* rgb, std::string& error) {
  if (!png_.writeRow(rgb, &error)) return failWith(name_ + ": " + error, error);
  // Counted after a successful write, so rows() is also the index of the next row.
  ++rows_;
  return true;
}

bool PictureFile::writeBand(const SheetBand& band, std::string& error) {
  for (int32_t y = 0; y < band.height(); ++y) {
    if (!writeRow(band.row(y), error)) return false;
  }
  return true;
}

bool PictureFile::close(std::string& error) {
  if (!png_.finish(&error)) return failWith(name_ + ": " + error, error);
  std::FILE* stream = file_.stream();
  if (std::fflush(stream) != 0 || std::ferror(stream) || !file_.finish()) {
    return failWith("cannot write " + name_ + ": " + errorWords(errno), error);
  }
  return true;
}

bool PictureFile::failWith(const std::string& message, std::string& error) const {
  // The constant false lets callers set the error and return in one statement.
  error = message;
  return false;
}

}  // namespace celbind
