// Feeds arbitrary bytes to unify --colours: they give the settings (the
// number of colours, dithering, a matte or an alpha threshold, a palette
// file of fixed colours) and up to four RGBA frames of soft edges and many
// colours, written as PNG files and brought onto one palette as the
// command line does. A run either refuses with named one-line reasons and
// writes nothing, or writes every frame on one palette: transparency only
// at index 0 and exactly where the frame's alpha says, no more colours
// than asked for, the palette file's entries where they were, the report
// worst first; and the same bytes again in a second run. Nothing may
// crash, hang or leak.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "artin/unify_command.h"
#include "image/png_encoder.h"
#include "testing/pcx_codec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMostFrames = 4;
constexpr int kMostSide = 24;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "reduction_fuzzer: %s\n", what);
  std::abort();
}

// The input's bytes in turn; past their end, a generator seeded by them,
// so a short input still makes frames of many colours.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t next() {
    if (at_ < size_) {
      seed_ = seed_ * 31 + data_[at_];
      return data_[at_++];
    }
    seed_ = seed_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<uint8_t>(seed_ >> 56);
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  uint64_t seed_ = 1;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A frame whose pixels blend two colours across it with some noise, its
// alpha soft: 0 outside an ellipse, 255 inside, a ramp between.
Frame makeFrame(Bytes& bytes) {
  Frame frame;
  frame.width = 1 + bytes.next() % kMostSide;
  frame.height = 1 + bytes.next() % kMostSide;
  uint8_t from[3], to[3];
  for (uint8_t& c : from) c = bytes.next();
  for (uint8_t& c : to) c = bytes.next();
  const int noise = bytes.next() % 64;
  const int hardness = 1 + bytes.next() % 16;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int t = frame.width == 1 ? 0 : x * 255 / (frame.width - 1);
      for (int c = 0; c < 3; ++c) {
        const int blend = (from[c] * (255 - t) + to[c] * t) / 255 + (noise ? bytes.next() % (noise + 1) : 0);
        frame.rgba.push_back(static_cast<uint8_t>(blend > 255 ? 255 : blend));
      }
      const double dx = (x + 0.5) / frame.width - 0.5, dy = (y + 0.5) / frame.height - 0.5;
      const int edge = static_cast<int>((0.25 - (dx * dx + dy * dy)) * 1024 * hardness);
      frame.rgba.push_back(static_cast<uint8_t>(edge < 0 ? 0 : edge > 255 ? 255 : edge));
    }
  }
  return frame;
}

std::string scratch() {
  static const std::string dir = [] {
    std::string made = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                       "/reduction-fuzz-XXXXXX";
    require(mkdtemp(made.data()) != nullptr, "a scratch folder");
    return made;
  }();
  return dir;
}

std::string run(const celbind::UnifyRequest& request, std::vector<std::string>& refusals) {
  std::string done;
  refusals = celbind::unifyFrames(request, done);
  return done;
}

// The PSNR figures of the report's frame lines, in their order; exact as
// a figure above all others.
std::vector<double> reportedErrors(const std::string& report) {
  std::vector<double> errors;
  size_t at = 0;
  while ((at = report.find('\n', at)) != std::string::npos) {
    ++at;
    if (report.compare(at, 2, "  ") != 0) continue;
    errors.push_back(report.compare(at, 7, "  exact") == 0 ? 1e9 : std::atof(report.c_str() + at));
  }
  return errors;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Bytes bytes(data, size);
  const int colours = 2 + bytes.next() % 254;
  const uint8_t flags = bytes.next();
  const bool dither = flags & 1;
  const bool matte = flags & 2;
  const int threshold = (flags & 4) ? 1 + bytes.next() % 255 : 0;
  const int fixedColours = (flags & 8) ? 1 + bytes.next() % 8 : 0;
  const int frames = 1 + (flags >> 4) % kMostFrames;

  const std::string dir = scratch();
  fs::remove_all(dir + "/in");
  fs::remove_all(dir + "/out");
  fs::remove_all(dir + "/again");
  fs::create_directory(dir + "/in");
  std::vector<Frame> made;
  for (int f = 0; f < frames; ++f) {
    made.push_back(makeFrame(bytes));
    std::vector<uint8_t> png;
    std::string error;
    require(celbind::encodeRgbaPng(made.back().width, made.back().height, made.back().rgba.data(), png, &error),
            "the frame encodes");
    require(celbind::fixture::writeFile(dir + "/in/f" + std::to_string(f) + ".png", png), "the frame is written");
  }
  std::vector<uint32_t> fixedPalette;
  celbind::UnifyRequest request;
  request.sources = {dir + "/in"};
  request.outFolder = dir + "/out";
  request.colours = std::to_string(colours);
  request.dither = dither;
  if (matte) request.matte = "#808080";
  if (threshold) request.alphaThreshold = std::to_string(threshold);
  if (fixedColours) {
    std::string gpl = "GIMP Palette\n0 0 0\n";
    for (int i = 0; i < fixedColours; ++i) {
      const uint32_t c = (uint32_t{bytes.next()} << 16) | (uint32_t{bytes.next()} << 8) | bytes.next();
      fixedPalette.push_back(c);
      gpl += std::to_string(c >> 16) + " " + std::to_string((c >> 8) & 0xFF) + " " + std::to_string(c & 0xFF) + "\n";
    }
    require(celbind::fixture::writeFile(dir + "/fixed.gpl", std::vector<uint8_t>(gpl.begin(), gpl.end())),
            "the palette file is written");
    request.paletteFile = dir + "/fixed.gpl";
  }

  std::vector<std::string> refusals;
  const std::string report = run(request, refusals);
  if (!refusals.empty()) {
    for (const std::string& line : refusals) {
      require(!line.empty() && line.find('\n') == std::string::npos, "a refusal is one line");
    }
    require(!fs::exists(dir + "/out"), "nothing written after a refusal");
    return 0;
  }

  const std::vector<uint8_t> act = celbind::fixture::readFile(dir + "/out/palette.act");
  require(act.size() >= 768, "the palette file");
  // Alpha from which a pixel is opaque: the threshold given, with a matte
  // alone any alpha above 0, otherwise half.
  const int opaqueFrom = threshold ? threshold : matte ? 1 : 128;
  std::set<uint8_t> used;
  for (int f = 0; f < frames; ++f) {
    const std::vector<uint8_t> pcx = celbind::fixture::readFile(dir + "/out/f" + std::to_string(f) + ".pcx");
    celbind::fixture::PcxImage image;
    require(celbind::fixture::decodePcx(pcx.data(), pcx.size(), &image), "the frame written reads back");
    require(image.depth == 8 && image.width == made[f].width && image.height == made[f].height,
            "the frame's size kept");
    require(std::equal(image.palette.begin(), image.palette.end(), act.begin()), "one palette for every frame");
    for (size_t i = 0; i < image.pixels.size(); ++i) {
      const bool opaque = made[f].rgba[4 * i + 3] >= opaqueFrom;
      require(opaque == (image.pixels[i] != 0), "index 0 exactly where the frame is transparent");
      used.insert(image.pixels[i]);
    }
  }
  used.erase(0);
  require(static_cast<int>(used.size()) <= colours, "no more colours than asked for");
  for (size_t i = 0; i < fixedPalette.size() && static_cast<int>(i) < colours; ++i) {
    const size_t at = 3 * (i + 1);
    const uint32_t kept = (uint32_t{act[at]} << 16) | (uint32_t{act[at + 1]} << 8) | act[at + 2];
    require(kept == fixedPalette[i], "the palette file's entries where they were");
  }
  const std::vector<double> errors = reportedErrors(report);
  if (report.find("(reduced") != std::string::npos) {
    require(static_cast<int>(errors.size()) == frames, "every frame in the report");
    for (size_t k = 1; k < errors.size(); ++k) require(errors[k - 1] <= errors[k], "the report worst first");
  }

  request.outFolder = dir + "/again";
  const std::string again = run(request, refusals);
  require(refusals.empty(), "a second run as the first");
  for (const fs::directory_entry& entry : fs::directory_iterator(dir + "/out")) {
    const std::string name = entry.path().filename().string();
    if (name == "palette.gpl") continue;  // titled after its folder
    require(celbind::fixture::readFile(entry.path().string()) ==
                celbind::fixture::readFile(dir + "/again/" + name),
            "the same bytes in every run");
  }
  return 0;
}
