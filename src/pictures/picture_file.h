#ifndef CELBIND_PICTURES_PICTURE_FILE_H_
#define CELBIND_PICTURES_PICTURE_FILE_H_

#include <cstdint>
#include <string>

#include "common/output_file.h"
#include "image/png_encoder.h"
#include "pictures/sheet_picture.h"

namespace celbind {

// A PNG picture written row by row under a name that went through the shared
// output checks. A picture left unfinished (by a failure, or by an error
// thrown while its rows were drawn) is removed rather than left looking like
// a picture. Every failure's text names the file.
class PictureFile {
 public:
  explicit PictureFile(const std::string& name) : name_(name) {}
  ~PictureFile() { file_.discard(); }
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;

  // With `force`, a regular file or a link under the name gives way to a
  // file made anew, so a link planted there never carries the write elsewhere.
  bool open(bool force, int32_t width, int32_t height, std::string& error);
  bool writeRow(const uint8_t* rgb, std::string& error);
  bool writeBand(const SheetBand& band, std::string& error);
  bool close(std::string& error);

  int32_t rows() const { return rows_; }

 private:
  bool failWith(const std::string& message, std::string& error) const;

  std::string name_;
  NewFile file_;
  PngRowWriter png_;
  int32_t rows_ = 0;
};

}  // namespace celbind

#endif  // CELBIND_PICTURES_PICTURE_FILE_H_
