#include "pictures/anim_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "archive/archive_loading.h"
#include "common/command_line.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "image/gif_encoder.h"
#include "palette/palette_file.h"
#include "palette/sprite_palette.h"
#include "pictures/anim_frames.h"
#include "pictures/sheet_sprites.h"

namespace celbind {

namespace {

constexpr int32_t kMinScale = 1;
constexpr int32_t kMaxScale = 8;
constexpr int64_t kDefaultDelayMs = 100;
constexpr int64_t kMaxDelayMs = 655350;  // the GIF's 16-bit count of hundredths

struct AnimOptions {
  bool force = false;
  ImageRange range;
  bool rangeGiven = false;
  uint16_t hundredths = 10;
  int32_t scale = 1;
  std::string palette;  // --palette's value, "" without it
  std::string archive;
  int16_t group = 0;
  std::string out;
};

bool parseGroup(const std::string& text, int16_t& group) {
  const bool negative = !text.empty() && text[0] == '-';
  int64_t value = 0;
  if (!parseWholeNumber(negative ? text.substr(1) : text, negative ? 32768 : 32767, value)) return false;
  group = static_cast<int16_t>(negative ? -value : value);
  return true;
}

// "A-B", or "A" for one image number.
bool parseRange(const std::string& text, ImageRange& range) {
  const size_t dash = text.find('-');
  int64_t first = 0, last = 0;
  if (!parseWholeNumber(text.substr(0, dash), 32767, first)) return false;
  if (dash == std::string::npos) {
    last = first;
  } else if (!parseWholeNumber(text.substr(dash + 1), 32767, last)) {
    return false;
  }
  range.first = static_cast<int32_t>(first);
  range.last = static_cast<int32_t>(last);
  return first <= last;
}

bool takeOptions(const ParsedCommand& line, AnimOptions& options) {
  options.force = line.has("--force");
  options.rangeGiven = line.has("--images");
  if (options.rangeGiven && !parseRange(line.value("--images"), options.range)) return false;
  int64_t value = kDefaultDelayMs;
  if (line.has("--delay") && !parseWholeNumber(line.value("--delay"), kMaxDelayMs, value)) return false;
  // Hundredths of a second, to the nearest.
  options.hundredths = static_cast<uint16_t>((value + 5) / 10);
  if (line.has("--scale")) {
    if (!parseWholeNumber(line.value("--scale"), kMaxScale, value) || value < kMinScale) return false;
    options.scale = static_cast<int32_t>(value);
  }
  options.palette = line.value("--palette");
  if (line.has("--palette") && options.palette.empty()) return false;
  options.archive = line.operands[0];
  options.out = line.operands[2];
  return parseGroup(line.operands[1], options.group);
}

bool failWith(std::string& error, const std::string& line) {
  error = line;
  return false;
}

// A palette file named by --palette, read whole; the file I/O of the palette
// files happens here.
bool readPaletteFile(const std::string& name, PaletteColours& colours, std::string& error) {
  PaletteFileKind kind;
  if (!paletteFileKindOf(name, kind)) return failWith(error, unknownPaletteKindLine(name));
  FileInfo info;
  if (describeName(name, /*followLinks=*/true, info) && info.kind != FileKind::Regular) {
    return failWith(error, name + ": not a regular file");
  }
  InputFile file;
  if (!file.open(name)) return failWith(error, "cannot open " + name + ": " + std::strerror(errno));
  if (file.size() > kMaxPaletteFileBytes) return failWith(error, notAPaletteFileLine(name, "larger than 1 MiB"));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
  if (file.readFromStart(bytes.data(), bytes.size()) != bytes.size()) {
    return failWith(error, "cannot read " + name + ": " + std::strerror(errno));
  }
  std::string problem;
  if (!parsePaletteFile(kind, bytes.data(), bytes.size(), colours, problem)) {
    return failWith(error, notAPaletteFileLine(name, problem));
  }
  return true;
}

// --palette: a sprite number (digits only) or a palette file.
bool readOverride(const ArchiveContents& archive, const std::string& value, PaletteColours& colours,
                  std::string& error) {
  int64_t number = 0;
  if (!parseWholeNumber(value, 999999999, number)) return readPaletteFile(value, colours, error);
  SpritePalette palette;
  std::string problem;
  if (!spritePalette(archive, number, palette, problem)) return failWith(error, "--palette " + value + ": " + problem);
  colours = palette.colours;
  return true;
}

bool selectFrames(const AnimOptions& options, const std::vector<SheetSprite>& sprites,
                  std::vector<SheetSprite>& members, std::string& error) {
  members = groupMembers(sprites, options.group, options.range);
  if (!members.empty()) return true;
  if (!options.rangeGiven || groupMembers(sprites, options.group, ImageRange()).empty()) {
    return failWith(error, format("%s has no sprite in group %d", options.archive.c_str(), options.group));
  }
  return failWith(error, format("%s has no sprite in group %d with an image number from %d to %d",
                                options.archive.c_str(), options.group, options.range.first, options.range.last));
}

// Writes the frames, one decoded sprite at a time.
class AnimWriter {
 public:
  AnimWriter(const AnimOptions& options, const SheetSprites& sprites, std::ostream& err)
      : options_(options), sprites_(sprites), err_(err) {}
  ~AnimWriter() { file_.discard(); }

  bool write(const AnimPlan& plan, const PaletteColours& global, bool overridden, std::string& error) {
    const int32_t scale = options_.scale;
    if (!createOutput(file_, options_.out, options_.force, error)) return false;
    if (!gif_.start(file_.stream(), static_cast<int32_t>(plan.width * scale),
                    static_cast<int32_t>(plan.height * scale), global.data(), &error)) {
      return failWith(error, options_.out + ": " + error);
    }
    for (const AnimFrame& frame : plan.frames) {
      SpritePicture picture;
      const bool decoded = frame.drawable && sprites_.decode(frame.sprite, picture);
      const char* problem = frame.drawable && !decoded ? "bad data" : frame.problem.c_str();
      if (!decoded) {
        err_ << format("note: sprite %d (group %d, image %d) shows nothing: %s\n", frame.sprite.number,
                       frame.sprite.group, frame.sprite.image, problem);
      }
      const bool ownColours = decoded && !overridden &&
                              !std::equal(global.begin(), global.end(), picture.palette.begin());
      if (!gif_.startFrame(frame.left * scale, frame.top * scale, frame.width * scale, frame.height * scale,
                           options_.hundredths, ownColours ? picture.palette.data() : nullptr, &error) ||
          !writeRows(frame, decoded ? &picture.image : nullptr, error)) {
        return failWith(error, options_.out + ": " + error);
      }
    }
    if (!gif_.finish(&error)) return failWith(error, options_.out + ": " + error);
    std::FILE* stream = file_.stream();
    if (std::fflush(stream) != 0 || std::ferror(stream) || !file_.finish()) {
      return failWith(error, "cannot write " + options_.out + ": " + std::strerror(errno));
    }
    return true;
  }

 private:
  // Each sprite pixel repeated `scale` times across and down; a frame
  // without an image is index 0, transparent, all over.
  bool writeRows(const AnimFrame& frame, const DecodedImage* image, std::string& error) {
    const int32_t scale = options_.scale;
    row_.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(scale), 0);
    for (int32_t y = 0; y < frame.height; ++y) {
      if (image != nullptr) {
        const uint8_t* source = image->rows[y];
        for (int32_t x = 0; x < frame.width; ++x) {
          std::fill_n(row_.begin() + static_cast<std::ptrdiff_t>(x) * scale, scale, source[x]);
        }
      }
      for (int32_t copy = 0; copy < scale; ++copy) {
        if (!gif_.writeRow(row_.data(), &error)) return false;
      }
    }
    return true;
  }

  const AnimOptions& options_;
  const SheetSprites& sprites_;
  std::ostream& err_;
  NewFile file_;
  GifAnimationWriter gif_;
  std::vector<uint8_t> row_;
};

// The global colour table: the --palette colours, or those of the first
// frame that shows an image (black when none does).
PaletteColours globalColours(const AnimPlan& plan, const SheetSprites& sprites) {
  PaletteColours colours{};
  for (const AnimFrame& frame : plan.frames) {
    SpritePicture picture;
    if (!frame.drawable || !sprites.decode(frame.sprite, picture)) continue;
    std::copy(picture.palette.begin(), picture.palette.end(), colours.begin());
    break;
  }
  return colours;
}

}  // namespace

int runAnim(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  AnimOptions options;
  if (!takeOptions(line, options)) {
    err << kAnimUsage;
    return kTrouble;
  }
  ArchiveContents archive;
  if (!loadArchive(options.archive, archive, err)) return kTrouble;
  std::string error;
  PaletteColours override{};
  const bool overridden = !options.palette.empty();
  const SheetSprites sprites(archive);
  std::vector<SheetSprite> members;
  if ((overridden && !readOverride(archive, options.palette, override, error)) ||
      !selectFrames(options, sprites.sprites(), members, error)) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  const AnimPlan plan = planAnimation(archive, members);
  const int64_t width = plan.width * options.scale;
  const int64_t height = plan.height * options.scale;
  if (width > kGifMaxSide || height > kGifMaxSide) {
    err << format("celbind-inspect: the animation would be %lld x %lld pixels; a GIF holds at most %d x %d\n",
                  static_cast<long long>(width), static_cast<long long>(height), kGifMaxSide, kGifMaxSide);
    return kTrouble;
  }
  if (outputRefused(options.archive, {options.out}, options.force, error)) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  AnimWriter writer(options, sprites, err);
  if (!writer.write(plan, overridden ? override : globalColours(plan, sprites), overridden, error)) {
    out.flush();
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  out << format("wrote %s (%lld x %lld pixels, %zu %s at scale %d, %d ms each)\n", options.out.c_str(),
                static_cast<long long>(width), static_cast<long long>(height), plan.frames.size(),
                plan.frames.size() == 1 ? "frame" : "frames", options.scale, options.hundredths * 10);
  return kDone;
}

}  // namespace celbind
