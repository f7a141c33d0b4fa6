#include "artin/colour_reduction.h"

#include <algorithm>
#include <cmath>

namespace celbind {

namespace {

// Each pixel as r, g, b, a with alpha 0 or 255, as the quantizer reads it.
std::vector<uint8_t> rgbaOf(const FrameColours& frame) {
  std::vector<uint8_t> rgba(frame.pixels.size() * 4);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t colour = frame.pixels[i];
    if (colour == kTransparent) continue;
    rgba[4 * i] = static_cast<uint8_t>(colour >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(colour >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(colour);
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

uint32_t colourAt(const PaletteBytes& palette, int index) {
  const size_t at = 3 * static_cast<size_t>(index);
  return (uint32_t{palette[at]} << 16) | (uint32_t{palette[at + 1]} << 8) | palette[at + 2];
}

void setColour(PaletteBytes& palette, int index, uint32_t colour) {
  const size_t at = 3 * static_cast<size_t>(index);
  palette[at] = static_cast<uint8_t>(colour >> 16);
  palette[at + 1] = static_cast<uint8_t>(colour >> 8);
  palette[at + 2] = static_cast<uint8_t>(colour);
}

// Dark to light, then by value: a palette that reads as a ramp, whatever
// order the quantizer gives.
int64_t lightness(uint32_t colour) {
  return 299 * int64_t{(colour >> 16) & 0xFF} + 587 * int64_t{(colour >> 8) & 0xFF} + 114 * int64_t{colour & 0xFF};
}

}  // namespace

ColourReduction::ColourReduction(const ReductionSettings& settings)
    : quantizer_(QuantizerSettings{settings.colours, settings.dither, settings.speed}) {}

void ColourReduction::addFrame(const FrameColours& frame, int times) {
  const std::vector<uint8_t> rgba = rgbaOf(frame);
  quantizer_.addPicture(rgba.data(), frame.width, frame.height, times);
}

std::string ColourReduction::choose(const std::array<bool, 256>& taken, PaletteBytes& palette, int32_t& colours) {
  std::vector<uint32_t> fixed;
  for (int index = 1; index < 256; ++index) {
    if (taken[static_cast<size_t>(index)]) {
      fixed.push_back(colourAt(palette, index));
      quantizer_.addFixedColour(fixed.back());
    }
  }
  std::vector<uint32_t> chosen;
  const std::string fault = quantizer_.choose(chosen);
  if (!fault.empty()) return fault;
  std::sort(chosen.begin(), chosen.end(), [](uint32_t a, uint32_t b) {
    return lightness(a) != lightness(b) ? lightness(a) < lightness(b) : a < b;
  });
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  std::array<bool, 256> used = taken;
  int next = 1;
  for (uint32_t colour : chosen) {
    if (std::find(fixed.begin(), fixed.end(), colour) != fixed.end()) continue;
    while (next < 256 && used[static_cast<size_t>(next)]) ++next;
    if (next == 256) break;
    used[static_cast<size_t>(next)] = true;
    setColour(palette, next, colour);
  }
  std::vector<uint32_t> entries;
  for (int index = 1; index < 256; ++index) {
    if (!used[static_cast<size_t>(index)]) continue;
    entryIndex_[entries.size()] = static_cast<uint8_t>(index);
    entries.push_back(colourAt(palette, index));
  }
  colours = static_cast<int32_t>(entries.size());
  quantizer_.setPalette(entries);
  return "";
}

std::string ColourReduction::indicesOf(const FrameColours& frame, std::vector<uint8_t>& indices) {
  const std::vector<uint8_t> rgba = rgbaOf(frame);
  const std::string fault = quantizer_.map(rgba.data(), frame.width, frame.height, indices);
  if (!fault.empty()) return fault;
  for (uint8_t& entry : indices) entry = entry == ColourQuantizer::kTransparentEntry ? 0 : entryIndex_[entry];
  return "";
}

double framePsnr(const FrameColours& frame, const std::vector<uint8_t>& indices, const PaletteBytes& palette) {
  int64_t squares = 0;
  int64_t samples = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t colour = frame.pixels[i];
    if (colour == kTransparent) continue;
    const uint32_t shown = colourAt(palette, indices[i]);
    for (int shift = 16; shift >= 0; shift -= 8) {
      const int64_t d = int64_t{(colour >> shift) & 0xFF} - int64_t{(shown >> shift) & 0xFF};
      squares += d * d;
    }
    samples += 3;
  }
  if (squares == 0) return kExactFrame;
  const double meanSquare = static_cast<double>(squares) / static_cast<double>(samples);
  return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

}  // namespace celbind
