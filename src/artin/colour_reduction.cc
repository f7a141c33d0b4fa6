#include "artin/colour_reduction.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>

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

// Dark to light, then by value: a palette that reads as a ramp, whatever
// order the quantizer gives.
int64_t lightness(uint32_t colour) {
  return 299 * int64_t{(colour >> 16) & 0xFF} + 587 * int64_t{(colour >> 8) & 0xFF} + 114 * int64_t{colour & 0xFF};
}

int64_t squaredDistance(uint32_t a, uint32_t b) {
  int64_t sum = 0;
  for (int shift = 16; shift >= 0; shift -= 8) {
    const int64_t d = int64_t{(a >> shift) & 0xFF} - int64_t{(b >> shift) & 0xFF};
    sum += d * d;
  }
  return sum;
}

// A frame mapped onto a palette with no more error than this counts as
// served as well as any other (60 dB): no weight falls to nothing.
constexpr double kLeastMeanSquare = 255.0 * 255.0 * 1e-6;

// The quantizer's best setting for the palettes, its quickest for the
// first look at which frames are hard to serve.
constexpr int kBestSpeed = 1;
constexpr int kQuickSpeed = 10;

// What the average frame may lose, in dB, for each dB a palette gains on
// the worst frame over the first palette.
constexpr double kAverageForWorst = 0.1;

}  // namespace

ColourReduction::ColourReduction(const ReductionSettings& settings) : settings_(settings) {}

void ColourReduction::addFrame(const FrameColours& frame) { set_.addFrame(frame); }

std::string ColourReduction::choose(const std::array<bool, 256>& taken, const std::vector<bool>& keep,
                                    PaletteBytes& palette, int32_t& colours, const std::function<void(int)>& ready) {
  fixed_.clear();
  for (int index = 1; index < 256; ++index) {
    if (taken[static_cast<size_t>(index)]) fixed_.push_back(paletteColour(palette, index));
  }
  set_.finish();
  mapped_.clear();
  for (size_t f = 0; f < set_.frames(); ++f) {
    if ((f >= keep.size() || !keep[f]) && set_.opaquePixels(f) > 0) mapped_.push_back(f);
  }
  if (ready) ready(0);
  // Which frames are hard to serve, from a quick palette.
  Palette quick;
  choosePalette(kQuickSpeed, std::vector<double>(mapped_.size(), 1.0), 0, quick);
  if (!quick.fault.empty()) return quick.fault;
  std::array<std::vector<double>, kPaletteChoices> weights;
  for (size_t k = 0; k < mapped_.size(); ++k) {
    const double error = std::max(kLeastMeanSquare, quick.meanSquares[k]);
    weights[0].push_back(1.0);
    weights[1].push_back(error);
    weights[2].push_back(error / static_cast<double>(set_.opaquePixels(mapped_[k])));
  }
  {
    // The first on this thread, the others beside it (or after it, when
    // no thread is to be had).
    std::array<std::future<void>, kPaletteChoices> running;
    for (size_t c = 1; c < running.size(); ++c) {
      const auto work = [this, &weights, c] { choosePalette(kBestSpeed, weights[c], kRefineSteps, choices_[c]); };
      try {
        running[c] = std::async(std::launch::async, work);
      } catch (const std::system_error&) {
        running[c] = std::async(std::launch::deferred, work);
      }
    }
    choosePalette(kBestSpeed, weights[0], kRefineSteps, choices_[0]);
    if (ready) ready(1);
    for (size_t c = 1; c < running.size(); ++c) {
      running[c].get();
      if (ready) ready(static_cast<int>(c) + 1);
    }
  }
  for (const Palette& choice : choices_) {
    if (!choice.fault.empty()) return choice.fault;
  }
  choice_ = 0;
  const PaletteFit& first = choices_[0].fit;
  for (size_t c = 1; c < choices_.size(); ++c) {
    const PaletteFit& fit = choices_[c].fit;
    const double allowed = kAverageForWorst * (fit.worst - first.worst);
    if (fit.mean >= first.mean - allowed && fit.worst > choices_[static_cast<size_t>(choice_)].fit.worst) {
      choice_ = static_cast<int>(c);
    }
  }
  const std::vector<uint32_t>& best = choices_[static_cast<size_t>(choice_)].entries;
  placeChosen(std::vector<uint32_t>(best.begin() + static_cast<ptrdiff_t>(fixed_.size()), best.end()), taken,
              palette);
  std::vector<uint32_t> entries;
  for (int index = 1; index < 256; ++index) {
    const bool fixedOrChosen = taken[static_cast<size_t>(index)] || placed_[static_cast<size_t>(index)];
    if (!fixedOrChosen) continue;
    entryIndex_[entries.size()] = static_cast<uint8_t>(index);
    entries.push_back(paletteColour(palette, index));
  }
  colours = static_cast<int32_t>(entries.size());
  entries_ = entries;
  idleMappers_.clear();
  return "";
}

// The chosen colours into the free indices from 1 up, darkest first, each
// once and none that a taken entry holds already.
void ColourReduction::placeChosen(std::vector<uint32_t> chosen, const std::array<bool, 256>& taken,
                                  PaletteBytes& palette) {
  std::sort(chosen.begin(), chosen.end(), [](uint32_t a, uint32_t b) {
    return lightness(a) != lightness(b) ? lightness(a) < lightness(b) : a < b;
  });
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  placed_ = {};
  int next = 1;
  for (uint32_t colour : chosen) {
    if (std::find(fixed_.begin(), fixed_.end(), colour) != fixed_.end()) continue;
    while (next < 256 && taken[static_cast<size_t>(next)]) ++next;
    if (next == 256) break;
    placed_[static_cast<size_t>(next)] = true;
    setPaletteColour(palette, next++, colour);
  }
}

// The quantizer's palette for the frames mapped, each frame's pixels
// weighing `frameWeights[k]` each, refined `refineSteps` times at most.
// Runs on a thread of its own beside the other choices: it reads the
// counted colours and writes only `palette`.
void ColourReduction::choosePalette(int speed, const std::vector<double>& frameWeights, int refineSteps,
                                    Palette& palette) const {
  const std::vector<uint32_t>& colours = set_.colours();
  std::vector<double> sums(colours.size());
  for (size_t k = 0; k < mapped_.size(); ++k) {
    for (const SetColours::Count* count = set_.begin(mapped_[k]); count != set_.end(mapped_[k]); ++count) {
      sums[count->colour] += frameWeights[k] * static_cast<double>(count->pixels);
    }
  }
  std::vector<WeightedColour> histogram(colours.size());
  for (size_t c = 0; c < colours.size(); ++c) histogram[c] = WeightedColour{colours[c], static_cast<float>(sums[c])};
  sums = {};
  ColourQuantizer quantizer(QuantizerSettings{settings_.colours, false, speed});
  std::vector<uint32_t> picked;
  palette.fault = quantizer.choose(std::move(histogram), fixed_, picked);
  if (!palette.fault.empty()) return;
  palette.entries = fixed_;
  palette.entries.insert(palette.entries.end(), picked.begin(), picked.end());
  std::vector<uint8_t> nearest;
  for (int step = 0;; ++step) {
    palette.fault = measure(quantizer, palette, nearest);
    if (!palette.fault.empty()) return;
    if (step == refineSteps || !refine(nearest, palette)) return;
  }
}

// Each frame's error on the palette, from its colours' nearest entries
// (`nearest`, per colour of the set).
std::string ColourReduction::measure(ColourQuantizer& quantizer, Palette& palette, std::vector<uint8_t>& nearest) const {
  PaletteFit& fit = palette.fit;
  fit = PaletteFit{{}, kPsnrCap, kPsnrCap};
  palette.meanSquares.clear();
  if (mapped_.empty()) return "";
  quantizer.setPalette(palette.entries);
  const std::string fault = quantizer.nearestEntries(set_.colours(), nearest);
  if (!fault.empty()) return fault;
  fit.psnr.assign(mapped_.size(), 0);
  palette.meanSquares.assign(mapped_.size(), 0);
  fit.mean = 0;
  for (size_t k = 0; k < mapped_.size(); ++k) {
    int64_t squares = 0;
    for (const SetColours::Count* count = set_.begin(mapped_[k]); count != set_.end(mapped_[k]); ++count) {
      const uint32_t colour = set_.colours()[count->colour];
      squares += int64_t{count->pixels} * squaredDistance(colour, palette.entries[nearest[count->colour]]);
    }
    const int64_t samples = 3 * set_.opaquePixels(mapped_[k]);
    palette.meanSquares[k] = static_cast<double>(squares) / static_cast<double>(samples);
    fit.psnr[k] = psnrOf(squares, samples);
    fit.mean += std::min(fit.psnr[k], kPsnrCap);
    fit.worst = std::min(fit.worst, fit.psnr[k]);
  }
  fit.mean /= static_cast<double>(mapped_.size());
  return "";
}

// Moves each chosen colour to the mean of the colours mapped onto it
// (`nearest`), every frame counted the same. Whether any moved.
bool ColourReduction::refine(const std::vector<uint8_t>& nearest, Palette& palette) const {
  std::vector<std::array<double, 4>> sums(palette.entries.size());
  for (size_t k = 0; k < mapped_.size(); ++k) {
    const double frameWeight = 1.0 / static_cast<double>(set_.opaquePixels(mapped_[k]));
    for (const SetColours::Count* count = set_.begin(mapped_[k]); count != set_.end(mapped_[k]); ++count) {
      const uint32_t colour = set_.colours()[count->colour];
      std::array<double, 4>& sum = sums[nearest[count->colour]];
      const double weight = frameWeight * static_cast<double>(count->pixels);
      sum[0] += weight * static_cast<double>((colour >> 16) & 0xFF);
      sum[1] += weight * static_cast<double>((colour >> 8) & 0xFF);
      sum[2] += weight * static_cast<double>(colour & 0xFF);
      sum[3] += weight;
    }
  }
  bool moved = false;
  for (size_t e = fixed_.size(); e < palette.entries.size(); ++e) {
    const std::array<double, 4>& sum = sums[e];
    if (!(sum[3] > 0)) continue;
    uint32_t mean = 0;
    for (size_t c = 0; c < 3; ++c) {
      mean = (mean << 8) | static_cast<uint32_t>(std::clamp(std::floor(sum[c] / sum[3] + 0.5), 0.0, 255.0));
    }
    moved = moved || mean != palette.entries[e];
    palette.entries[e] = mean;
  }
  return moved;
}

std::string ColourReduction::indicesOf(const FrameColours& frame, std::vector<uint8_t>& indices) {
  // A mapper of its own for each frame mapped at the same time: the
  // library's mapping is one picture at a time.
  std::unique_ptr<ColourQuantizer> mapper;
  {
    const std::lock_guard<std::mutex> hold(mappersLock_);
    if (!idleMappers_.empty()) {
      mapper = std::move(idleMappers_.back());
      idleMappers_.pop_back();
    }
  }
  if (!mapper) {
    mapper = std::make_unique<ColourQuantizer>(QuantizerSettings{settings_.colours, settings_.dither, kBestSpeed});
    mapper->setPalette(entries_);
  }
  const std::vector<uint8_t> rgba = rgbaOf(frame);
  const std::string fault = mapper->map(rgba.data(), frame.width, frame.height, indices);
  {
    const std::lock_guard<std::mutex> hold(mappersLock_);
    idleMappers_.push_back(std::move(mapper));
  }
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
    squares += squaredDistance(colour, paletteColour(palette, indices[i]));
    samples += 3;
  }
  return psnrOf(squares, samples);
}

double psnrOf(int64_t squares, int64_t samples) {
  if (squares == 0) return kExactFrame;
  const double meanSquare = static_cast<double>(squares) / static_cast<double>(samples);
  return 10.0 * std::log10(255.0 * 255.0 / meanSquare);
}

}  // namespace celbind
