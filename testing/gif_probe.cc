/*
 * Reads a GIF through giflib into plain structs, then works out what a viewer would show after
 * each frame. decodeGifFile copies everything out of the library's memory, so its result outlives
 * the closed file. composeFrames paints those frames onto a canvas by hand, while
 * composeWithImageMagick gets the same pictures from an outside program. Both give pixels in one
 * format, so their lists can be compared directly. The second needs the decoded animation too, for
 * the canvas size.
 */
#include "testing/gif_probe.h"

#include <gif_lib.h>

#include <cstdio>

namespace celbind::fixture {

namespace {

// Colour i starts at 3 * i in the result. A missing map gives an empty table, not an error.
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
  // The bound on i + 1 keeps the data block inside the array, so an image with no blocks or just
  // one falls through to -1.
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& name = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(name.Bytes), 11) == "NETSCAPE2.0" && data.ByteCount == 3) {
      // The count is stored low byte first after the sub-block's id byte: bytes 1, 44, 1 give 44 +
      // 256 = 300.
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
    // The reason is taken from gif before this call, which frees it.
    DGifCloseFile(gif, &code);
    return false;
  }
  animation = GifAnimation();
  animation.width = gif->SWidth;
  animation.height = gif->SHeight;
  animation.globalColours = coloursOf(gif->SColorMap);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // giflib hangs extension blocks on the image that follows them, so a looping block at the
    // start of the file is found with image 0.
    if (i == 0) animation.loops = loopCount(image);
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.localPalette = image.ImageDesc.ColorMap != nullptr;
    frame.colours = frame.localPalette ? coloursOf(image.ImageDesc.ColorMap) : animation.globalColours;
    // The raster belongs to the library and goes away with DGifCloseFile, so the indices are
    // copied.
    frame.indices.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(frame.width) * frame.height);
    GraphicsControlBlock control;
    // Without a control block the three fields keep their -1 defaults, and -1 matches no index in
    // composeFrames.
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

std::vector<ShownPicture> composeFrames(const GifAnimation& animation) {
  std::vector<ShownPicture> shown;
  ShownPicture canvas(static_cast<size_t>(animation.width) * static_cast<size_t>(animation.height), 0);
  for (const GifFrame& frame : animation.frames) {
    // Taken before drawing, as disposal 3 has to bring back this state.
    const ShownPicture before = canvas;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int index = frame.at(x, y);
        const int cx = frame.left + x, cy = frame.top + y;
        if (index == frame.transparent || cx >= animation.width || cy >= animation.height) continue;
        const size_t c = 3 * static_cast<size_t>(index);
        canvas[static_cast<size_t>(cy) * static_cast<size_t>(animation.width) + static_cast<size_t>(cx)] =
            0xff000000u | (uint32_t{frame.colours[c]} << 16) | (uint32_t{frame.colours[c + 1]} << 8) |
            frame.colours[c + 2];
      }
    }
    // The picture is kept before disposal, which changes only what the next frame is drawn on.
    shown.push_back(canvas);
    if (frame.disposal == 3) canvas = before;
    if (frame.disposal != 2) continue;
    for (int y = frame.top; y < frame.top + frame.height && y < animation.height; ++y) {
      for (int x = frame.left; x < frame.left + frame.width && x < animation.width; ++x) {
        canvas[static_cast<size_t>(y) * static_cast<size_t>(animation.width) + static_cast<size_t>(x)] = 0;
      }
    }
  }
  return shown;
}

bool composeWithImageMagick(const std::string& path, const GifAnimation& animation,
                            std::vector<ShownPicture>& pictures) {
  // Coalescing makes each frame a full canvas, and raw rgba has no header, so the canvas size
  // alone tells where one picture ends.
  const std::string command = "convert '" + path + "' -coalesce rgba:- 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  const size_t pixels = static_cast<size_t>(animation.width) * static_cast<size_t>(animation.height);
  std::vector<uint8_t> rgba(pixels * 4);
  pictures.clear();
  while (std::fread(rgba.data(), 1, rgba.size(), pipe) == rgba.size()) {
    ShownPicture picture(pixels, 0);
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* p = &rgba[4 * i];
      // Fully transparent pixels stay 0 whatever colour they carry, as in composeFrames.
      if (p[3] != 0) picture[i] = 0xff000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    pictures.push_back(std::move(picture));
  }
  // popen starts a shell, so a missing convert shows up here as a failing exit status.
  return pclose(pipe) == 0 && !pictures.empty();
}

}  // namespace celbind::fixture
