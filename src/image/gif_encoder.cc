#include "image/gif_encoder.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace celbind {

namespace {

// The library's output: the caller's file, or nowhere once the animation is
// abandoned (its file may be closed by then).
int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  std::FILE* file = static_cast<std::FILE*>(gif->UserData);
  if (file == nullptr) return length;
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file));
}

// A colour table of all 256 entries, so every index keeps its exact colour.
class ColourTable {
 public:
  explicit ColourTable(const uint8_t* palette) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i].Red = palette[3 * i];
      colours[i].Green = palette[3 * i + 1];
      colours[i].Blue = palette[3 * i + 2];
    }
    map_ = GifMakeMapObject(256, colours);
  }
  ~ColourTable() { GifFreeMapObject(map_); }
  ColourTable(const ColourTable&) = delete;
  ColourTable& operator=(const ColourTable&) = delete;

  ColorMapObject* map() const { return map_; }

 private:
  ColorMapObject* map_ = nullptr;
};

// The application extension that makes viewers loop for ever (count 0).
int putLoopForEver(GifFileType* gif) {
  static const GifByteType kName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoops[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR) return GIF_ERROR;
  if (EGifPutExtensionBlock(gif, sizeof kName, kName) == GIF_ERROR) return GIF_ERROR;
  if (EGifPutExtensionBlock(gif, sizeof kLoops, kLoops) == GIF_ERROR) return GIF_ERROR;
  return EGifPutExtensionTrailer(gif);
}

}  // namespace

// An unfinished animation is abandoned: closing it frees the library's
// state, and the end mark the library writes then goes nowhere.
GifAnimationWriter::~GifAnimationWriter() {
  if (gif_ == nullptr) return;
  gif_->UserData = nullptr;
  EGifCloseFile(gif_, nullptr);
}

bool GifAnimationWriter::failed(int code, std::string* error) {
  const char* text = GifErrorString(code);
  *error = text != nullptr ? text : "GIF library error";
  return false;
}

bool GifAnimationWriter::start(std::FILE* file, int32_t width, int32_t height, const uint8_t* palette,
                               std::string* error) {
  int code = 0;
  gif_ = EGifOpen(file, writeToFile, &code);
  if (gif_ == nullptr) return failed(code, error);
  EGifSetGifVersion(gif_, true);
  const ColourTable table(palette);
  if (table.map() == nullptr) return failed(E_GIF_ERR_NOT_ENOUGH_MEM, error);
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, table.map()) == GIF_ERROR) return failed(gif_->Error, error);
  if (putLoopForEver(gif_) == GIF_ERROR) return failed(gif_->Error, error);
  return true;
}

bool GifAnimationWriter::startFrame(int32_t left, int32_t top, int32_t width, int32_t height, uint16_t hundredths,
                                    const uint8_t* palette, std::string* error) {
  if (rowsLeft_ != 0) {
    *error = "a frame was left unfinished";
    return false;
  }
  GraphicsControlBlock control;
  control.DisposalMode = DISPOSE_BACKGROUND;
  control.UserInputFlag = false;
  control.DelayTime = hundredths;
  control.TransparentColor = 0;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR) {
    return failed(gif_->Error, error);
  }
  std::unique_ptr<ColourTable> table;
  if (palette != nullptr) {
    table = std::make_unique<ColourTable>(palette);
    if (table->map() == nullptr) return failed(E_GIF_ERR_NOT_ENOUGH_MEM, error);
  }
  // Given no table, the library forgets the previous frame's local table
  // without freeing it: it is freed here first.
  if (!table && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  if (EGifPutImageDesc(gif_, left, top, width, height, false, table ? table->map() : nullptr) == GIF_ERROR) {
    return failed(gif_->Error, error);
  }
  width_ = width;
  rowsLeft_ = height;
  rowCopy_.resize(static_cast<size_t>(width));
  return true;
}

bool GifAnimationWriter::writeRow(const uint8_t* indices, std::string* error) {
  if (rowsLeft_ <= 0) {
    *error = "more rows than the frame holds";
    return false;
  }
  std::memcpy(rowCopy_.data(), indices, static_cast<size_t>(width_));
  if (EGifPutLine(gif_, rowCopy_.data(), width_) == GIF_ERROR) {
    return failed(gif_->Error, error);
  }
  --rowsLeft_;
  return true;
}

bool GifAnimationWriter::finish(std::string* error) {
  if (rowsLeft_ != 0) {
    *error = "a frame was left unfinished";
    return false;
  }
  int code = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &code) == GIF_ERROR) return failed(code, error);
  return true;
}

}  // namespace celbind
