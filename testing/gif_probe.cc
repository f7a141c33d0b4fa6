#include "testing/gif_probe.h"

#include <gif_lib.h>

namespace celbind::fixture {

namespace {

std::vector<uint8_t> coloursOf(const ColorMapObject* map) {
  std::vector<uint8_t> colours;
  if (map == nullptr) return colours;
  for (int i = 0; i < map->ColorCount; ++i) {
    colours.push_back(map->Colors[i].Red);
    colours.push_back(map->Colors[i].Green);
    colours.push_back(map->Colors[i].Blue);
  }
  return colours;
}

// The loop count of a NETSCAPE2.0 block: the name block, then its sub-block.
int loopCount(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& name = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(name.Bytes), 11) == "NETSCAPE2.0" && data.ByteCount == 3) {
      return data.Bytes[1] | (data.Bytes[2] << 8);
    }
  }
  return -1;
}

}  // namespace

bool decodeGifFile(const std::string& path, GifAnimation& animation, std::string* error) {
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    *error = GifErrorString(code);
    return false;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    *error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &code);
    return false;
  }
  animation = GifAnimation();
  animation.width = gif->SWidth;
  animation.height = gif->SHeight;
  animation.globalColours = coloursOf(gif->SColorMap);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (i == 0) animation.loops = loopCount(image);
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.localPalette = image.ImageDesc.ColorMap != nullptr;
    frame.colours = frame.localPalette ? coloursOf(image.ImageDesc.ColorMap) : animation.globalColours;
    frame.indices.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(frame.width) * frame.height);
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delay = control.DelayTime;
      frame.disposal = control.DisposalMode;
      frame.transparent = control.TransparentColor;
    }
    animation.frames.push_back(frame);
  }
  DGifCloseFile(gif, &code);
  return true;
}

}  // namespace celbind::fixture
