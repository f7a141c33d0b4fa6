#include "image/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "common/error_words.h"

namespace celbind {

namespace {

// The library's output: the writer's pending bytes, or nowhere once the
// animation is abandoned.
int writeToPending(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* pending = static_cast<std::vector<uint8_t>*>(gif->UserData);
  if (pending != nullptr) pending->insert(pending->end(), bytes, bytes + length);
  return length;
}

// A colour table of the given entries, filled with black up to the power of
// two a GIF table must have: the fewer the entries, the shorter each code.
class ColourTable {
 public:
  explicit ColourTable(const std::vector<uint8_t>& rgb) {
    const int entries = static_cast<int>(std::min(rgb.size() / 3, kGifMaxColours));
    int size = 2;
    while (size < entries) size *= 2;
    GifColorType colours[kGifMaxColours] = {};
    for (int i = 0; i < entries; ++i) {
      colours[i].Red = rgb[3 * static_cast<size_t>(i)];
      colours[i].Green = rgb[3 * static_cast<size_t>(i) + 1];
      colours[i].Blue = rgb[3 * static_cast<size_t>(i) + 2];
    }
    map_ = GifMakeMapObject(size, colours);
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

bool GifAnimationWriter::flush(std::string* error) {
  if (!pending_.empty() && std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) {
    *error = errorWords(errno);
    return false;
  }
  pending_.clear();
  return true;
}

bool GifAnimationWriter::start(std::FILE* file, int32_t width, int32_t height, const std::vector<uint8_t>& colours,
                               std::string* error) {
  int code = 0;
  file_ = file;
  gif_ = EGifOpen(&pending_, writeToPending, &code);
  if (gif_ == nullptr) return failed(code, error);
  EGifSetGifVersion(gif_, true);
  const ColourTable table(colours);
  if (table.map() == nullptr) return failed(E_GIF_ERR_NOT_ENOUGH_MEM, error);
  if (EGifPutScreenDesc(gif_, width, height, table.map()->BitsPerPixel, 0, table.map()) == GIF_ERROR) {
    return failed(gif_->Error, error);
  }
  if (putLoopForEver(gif_) == GIF_ERROR) return failed(gif_->Error, error);
  return flush(error);
}

bool GifAnimationWriter::putImage(const GifFramePlacing& placing, const GifRaster& raster, std::string* error) {
  const uint8_t* indices = raster.indices;
  std::unique_ptr<ColourTable> table;
  if (raster.colours != nullptr) {
    table = std::make_unique<ColourTable>(*raster.colours);
    if (table->map() == nullptr) return failed(E_GIF_ERR_NOT_ENOUGH_MEM, error);
  }
  // Given no table, the library forgets the previous frame's local table
  // without freeing it: it is freed here first.
  if (!table && gif_->Image.ColorMap != nullptr) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  const int32_t scale = placing.scale;
  const int32_t width = placing.width * scale;
  if (EGifPutImageDesc(gif_, placing.left * scale, placing.top * scale, width, placing.height * scale, false,
                       table ? table->map() : nullptr) == GIF_ERROR) {
    return failed(gif_->Error, error);
  }
  rowCopy_.resize(static_cast<size_t>(width));
  for (int32_t y = 0; y < placing.height; ++y) {
    const uint8_t* source = indices + static_cast<size_t>(y) * static_cast<size_t>(placing.width);
    for (int32_t copy = 0; copy < scale; ++copy) {
      if (scale == 1) {
        std::memcpy(rowCopy_.data(), source, rowCopy_.size());
      } else {
        for (int32_t x = 0; x < placing.width; ++x) {
          std::fill_n(rowCopy_.begin() + static_cast<std::ptrdiff_t>(x) * scale, scale, source[x]);
        }
      }
      if (EGifPutLine(gif_, rowCopy_.data(), width) == GIF_ERROR) return failed(gif_->Error, error);
    }
  }
  return true;
}

bool GifAnimationWriter::putFrame(const GifFramePlacing& placing, const std::vector<GifRaster>& candidates,
                                  std::string* error) {
  GraphicsControlBlock control;
  control.DisposalMode = placing.clearAfter ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = placing.hundredths;
  control.TransparentColor = 0;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_ERROR) {
    return failed(gif_->Error, error);
  }
  // Each candidate is coded in turn after the control block; the shortest
  // coding so far is kept aside, and put back in the end.
  const size_t imageStart = pending_.size();
  std::vector<uint8_t> shortest;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (!putImage(placing, candidates[i], error)) return false;
    if (candidates.size() == 1) break;
    const size_t coded = pending_.size() - imageStart;
    if (i == 0 || coded < shortest.size()) {
      shortest.assign(pending_.begin() + static_cast<std::ptrdiff_t>(imageStart), pending_.end());
    }
    pending_.resize(imageStart);
  }
  if (candidates.size() > 1) pending_.insert(pending_.end(), shortest.begin(), shortest.end());
  return flush(error);
}

bool GifAnimationWriter::finish(std::string* error) {
  int code = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &code) == GIF_ERROR) return failed(code, error);
  return flush(error);
}

}  // namespace celbind
