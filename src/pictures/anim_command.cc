#include "pictures/anim_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "archive/archive_loading.h"
#include "common/command_line.h"
#include "common/error_words.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "image/gif_encoder.h"
#include "pictures/anim_canvas.h"
#include "pictures/anim_colours.h"
#include "palette/palette_file.h"
#include "palette/sprite_palette.h"
#include "pictures/anim_frames.h"
#include "pictures/sheet_sprites.h"
#include "pictures/shown_settings.h"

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
  int64_t delayMs = kDefaultDelayMs;
  std::vector<uint16_t> hundredths;  // each frame's, once the frames are known
  int32_t scale = 1;
  std::string palette;  // --palette's value, "" without it
  std::string archive;
  int16_t group = 0;
  std::string out;
};

// "A-B", either number possibly negative ("-5--1", "-5-3"), or "A" for one
// image number: the dash between them is the first one past A's digits.
bool parseRange(const std::string& text, ImageRange& range) {
  // Starting at 1 skips a minus sign that belongs to A. In "-5--1" the dash found is at 2, leaving
  // "-5" and "-1"; in "-32768" none is found, so substr takes the whole text and the range is that
  // one image.
  const size_t dash = text.find('-', 1);
  int64_t first = 0, last = 0;
  if (!parseSignedNumber(text.substr(0, dash), -32768, 32767, first)) return false;
  if (dash == std::string::npos) {
    last = first;
  } else if (!parseSignedNumber(text.substr(dash + 1), -32768, 32767, last)) {
    return false;
  }
  range.first = static_cast<int32_t>(first);
  range.last = static_cast<int32_t>(last);
  // A reversed range such as "3-1" is refused here, although range has already been filled in.
  return first <= last;
}

bool takeOptions(const ParsedCommand& line, AnimOptions& options) {
  options.force = line.has("--force");
  options.rangeGiven = line.has("--images");
  if (options.rangeGiven && !parseRange(line.value("--images"), options.range)) return false;
  int64_t value = kDefaultDelayMs;
  if (line.has("--delay") && !parseWholeNumber(line.value("--delay"), kMaxDelayMs, value)) return false;
  options.delayMs = value;
  if (line.has("--scale")) {
    if (!parseWholeNumber(line.value("--scale"), kMaxScale, value) || value < kMinScale) return false;
    options.scale = static_cast<int32_t>(value);
  }
  options.palette = line.value("--palette");
  if (line.has("--palette") && options.palette.empty()) return false;
  options.archive = line.operands[0];
  options.out = line.operands[2];
  return true;
}

// Each frame's delay in the GIF's hundredths of a second. Without a timing
// file every frame has --delay's, to the nearest hundredth; with one each
// frame its own time (or --delay's), rounded on the running total so that
// a loop lasts its time to within a hundredth.
std::vector<uint16_t> frameHundredths(const AnimPlan& plan, const AnimOptions& options,
                                      const ShownSettings& settings) {
  std::vector<uint16_t> hundredths;
  int64_t total = 0;
  for (const AnimFrame& frame : plan.frames) {
    if (settings.timingFile.empty()) {
      hundredths.push_back(static_cast<uint16_t>((options.delayMs + 5) / 10));
      continue;
    }
    const int64_t ms = settings.times.msOf(frame.sprite.group, frame.sprite.image,
                                           static_cast<int32_t>(options.delayMs));
    const int64_t before = (total + 5) / 10;
    total += ms;
    hundredths.push_back(static_cast<uint16_t>(std::min<int64_t>((total + 5) / 10 - before, 65535)));
  }
  return hundredths;
}

// How long the frames show, for the line that tells what was written.
std::string delaysText(const std::vector<uint16_t>& hundredths) {
  const auto [least, most] = std::minmax_element(hundredths.begin(), hundredths.end());
  if (*least == *most) return format("%d ms each", *least * 10);
  int64_t total = 0;
  for (const uint16_t h : hundredths) total += h;
  return format("%d to %d ms a frame, %lld ms a loop", *least * 10, *most * 10, static_cast<long long>(total * 10));
}

// Returns false so that a caller can set the message and leave in one statement.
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
  if (!file.open(name)) return failWith(error, "cannot open " + name + ": " + errorWords(errno));
  if (file.size() > kMaxPaletteFileBytes) return failWith(error, notAPaletteFileLine(name, "larger than 1 MiB"));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.size()));
  if (file.readFromStart(bytes.data(), bytes.size()) != bytes.size()) {
    return failWith(error, "cannot read " + name + ": " + errorWords(errno));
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
  // Whatever does not parse as a number up to 999999999 is taken as a file name, so a longer run
  // of digits is a name too.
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
  // The group is looked up again with an unrestricted range to tell an empty group from a range
  // that misses its images, so the message names the range only when the range is to blame.
  if (!options.rangeGiven || groupMembers(sprites, options.group, ImageRange()).empty()) {
    return failWith(error, format("%s has no sprite in group %d", options.archive.c_str(), options.group));
  }
  return failWith(error, format("%s has no sprite in group %d with an image number from %d to %d",
                                options.archive.c_str(), options.group, options.range.first, options.range.last));
}

// Decoded pictures are kept between the passes up to this many bytes; the
// rest are decoded again when their frame is written.
constexpr int64_t kKeptPictureBytes = int64_t{256} << 20;

// The frames' decoded images, each decoded once when they fit the budget;
// frames that show one sprite's data (links to it) share its picture.
class FramePictures {
 public:
  FramePictures(const AnimPlan& plan, const SheetSprites& sprites) : plan_(plan), sprites_(sprites) {
    kept_.resize(plan.frames.size());
    for (size_t k = 0; k < plan.frames.size(); ++k) {
      const SheetSprite& sprite = plan.frames[k].sprite;
      // emplace leaves an existing entry alone, so the earliest frame with the data stays the
      // owner. If frame 1 shows sprite 0 and frame 2 a link to it, both have key 0 and both lead
      // to slot 1.
      firstWithData_.emplace(sprite.linkTarget >= 0 ? sprite.linkTarget : sprite.number, k);
    }
  }

  // The frame's picture, or null when it shows nothing; `keep` holds it
  // past the next call when it fits the budget.
  const SpritePicture* picture(size_t k, bool keep = false) {
    const AnimFrame& frame = plan_.frames[k];
    const size_t first = firstWithData_.at(frame.sprite.linkTarget >= 0 ? frame.sprite.linkTarget : frame.sprite.number);
    // Drawability is judged for each frame, but a failed decode is remembered under the owning
    // frame, so links to bad data do not decode it again.
    if (!frame.drawable || failed_.count(first) != 0) return nullptr;
    if (kept_[first]) return kept_[first].get();
    auto picture = std::make_unique<SpritePicture>();
    // A picture that decodes but is not indexed counts as a failure too, as the later steps work
    // on palette indices.
    if (!sprites_.decode(frame.sprite, *picture) || !picture->indexed) {
      failed_.insert(first);
      return nullptr;
    }
    // Counts one byte a pixel, multiplied in 64 bits so that large sides cannot overflow.
    const int64_t bytes = int64_t{picture->image.width} * picture->image.height;
    if (keep && keptBytes_ + bytes <= kKeptPictureBytes) {
      keptBytes_ += bytes;
      kept_[first] = std::move(picture);
      return kept_[first].get();
    }
    // Two passing slots: the frame written and the one after it.
    passing_[turn_] = std::move(picture);
    // This pointer stays good through one more decode into a passing slot and dies with the
    // second. These slots are not searched by later calls, so a picture held here is decoded again
    // when next asked for.
    const SpritePicture* result = passing_[turn_].get();
    turn_ ^= 1;
    return result;
  }

 private:
  // The plan and the sprites are borrowed and must outlive this object.
  const AnimPlan& plan_;
  const SheetSprites& sprites_;
  std::vector<std::unique_ptr<SpritePicture>> kept_;
  std::map<int32_t, size_t> firstWithData_;  // a sprite holding data -> the first frame showing it
  // Holds owning frame indices, the same ones that select a slot in kept_.
  std::set<size_t> failed_;
  int64_t keptBytes_ = 0;
  std::unique_ptr<SpritePicture> passing_[2];
  int turn_ = 0;
};

// Collects what chooseColours needs from one frame. A null picture gives a use with shows false; a
// non-null override replaces the picture's own palette.
FrameIndexUse indexUse(const SpritePicture* picture, const PaletteColours* override) {
  FrameIndexUse use;
  if (picture == nullptr) return use;
  use.shows = true;
  const DecodedImage& image = picture->image;
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.rows[y];
    for (int32_t x = 0; x < image.width; ++x) use.used[row[x]] = true;
  }
  // Index 0 is transparent whatever its palette entry says, so it must not claim a place in a
  // colour table.
  use.used[0] = false;
  const auto& colours = override != nullptr ? *override : picture->palette;
  std::copy(colours.begin(), colours.end(), use.palette.begin());
  return use;
}

// Writes the frames: what each must store, the shortest way the GIF
// library codes it.
class AnimWriter {
 public:
  AnimWriter(const AnimOptions& options, const SheetSprites& sprites, std::ostream& err)
      : options_(options), sprites_(sprites), err_(err) {}
  // Runs on every way out of write, so an output that was not finished does not stay behind.
  ~AnimWriter() { file_.discard(); }

  bool write(const AnimPlan& plan, const PaletteColours* override, std::string& error) {
    FramePictures pictures(plan, sprites_);
    std::vector<FrameIndexUse> uses;
    for (size_t k = 0; k < plan.frames.size(); ++k) {
      const SpritePicture* picture = pictures.picture(k, /*keep=*/true);
      noteIfNothing(plan.frames[k], picture);
      uses.push_back(indexUse(picture, override));
    }
    const AnimColours colours = chooseColours(uses);
    AnimCanvas canvas = canvasFor(plan, uses);
    const int32_t scale = options_.scale;
    if (!createOutput(file_, options_.out, options_.force, error)) return false;
    if (!gif_.start(file_.stream(), static_cast<int32_t>(plan.width * scale),
                    static_cast<int32_t>(plan.height * scale), colours.global, &error)) {
      return failWith(error, options_.out + ": " + error);
    }
    const size_t count = plan.frames.size();
    for (size_t k = 0; k < count; ++k) {
      const CanvasFrame frame = canvasFrame(plan, colours, pictures, k);
      const CanvasFrame next = canvasFrame(plan, colours, pictures, (k + 1) % count);
      const StoredFrame stored = canvas.store(frame, next);
      GifFramePlacing placing;
      placing.left = stored.left;
      placing.top = stored.top;
      placing.width = stored.width;
      placing.height = stored.height;
      placing.scale = scale;
      placing.hundredths = options_.hundredths[k];
      placing.clearAfter = stored.clearAfter;
      const std::vector<FrameTable> tables = tablesForWritten(stored.candidates, colours.frames[k], colours.global);
      std::vector<GifRaster> candidates;
      for (const FrameTable& table : tables) {
        for (const std::vector<uint8_t>& indices : table.indices) {
          candidates.push_back({indices.data(), table.local ? &table.colours : nullptr});
        }
      }
      if (!gif_.putFrame(placing, candidates, &error)) return failWith(error, options_.out + ": " + error);
    }
    if (!gif_.finish(&error)) return failWith(error, options_.out + ": " + error);
    std::FILE* stream = file_.stream();
    if (std::fflush(stream) != 0 || std::ferror(stream) || !file_.finish()) {
      return failWith(error, "cannot write " + options_.out + ": " + errorWords(errno));
    }
    return true;
  }

 private:
  void noteIfNothing(const AnimFrame& frame, const SpritePicture* picture) {
    if (picture != nullptr) return;
    // A null picture for a drawable frame means its decode failed; otherwise the plan already
    // holds the reason. Called in the first pass only, so each frame is noted once.
    const char* problem = frame.drawable ? "bad data" : frame.problem.c_str();
    err_ << format("note: sprite %d (group %d, image %d) shows nothing: %s\n", frame.sprite.number,
                   frame.sprite.group, frame.sprite.image, problem);
  }

  // The canvas over the region the frames that show an image reach.
  static AnimCanvas canvasFor(const AnimPlan& plan, const std::vector<FrameIndexUse>& uses) {
    int32_t left = INT32_MAX, top = INT32_MAX, right = 0, bottom = 0;
    for (size_t k = 0; k < plan.frames.size(); ++k) {
      // A frame that shows nothing must not stretch the canvas, whatever size it claims. Images of
      // 3 x 5 at (4, 3) and 4 x 3 at (1, 3) give left 1, top 3, right 7, bottom 8: a canvas of 6 x
      // 5.
      if (!uses[k].shows) continue;
      const AnimFrame& frame = plan.frames[k];
      left = std::min(left, frame.left);
      top = std::min(top, frame.top);
      right = std::max(right, frame.left + frame.width);
      bottom = std::max(bottom, frame.top + frame.height);
    }
    // left still at its starting value means no frame shows an image, and the subtraction below
    // would then be meaningless.
    if (left == INT32_MAX) return AnimCanvas(0, 0, 0, 0);
    return AnimCanvas(left, top, right - left, bottom - top);
  }

  // The result borrows the cached image and the frame's colouring, so it is good only as long as
  // the picture pointer is; a null image marks a frame that shows nothing.
  static CanvasFrame canvasFrame(const AnimPlan& plan, const AnimColours& colours, FramePictures& pictures,
                                 size_t k) {
    CanvasFrame frame;
    const SpritePicture* picture = pictures.picture(k);
    frame.image = picture != nullptr ? &picture->image : nullptr;
    frame.left = plan.frames[k].left;
    frame.top = plan.frames[k].top;
    frame.colours = &colours.frames[k];
    return frame;
  }

  const AnimOptions& options_;
  const SheetSprites& sprites_;
  std::ostream& err_;
  NewFile file_;
  GifAnimationWriter gif_;
};

}  // namespace

int runAnim(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  AnimOptions options;
  if (!takeOptions(line, options)) {
    err << kAnimUsage;
    return kTrouble;
  }
  ShownSettings settings;
  std::string error = readShownSettings(line, settings);
  if (error.empty() && !readGroupOperand(line.operands[1], settings.namesGiven(), options.group, error) &&
      error.empty()) {
    err << kAnimUsage;
    return kTrouble;
  }
  if (!error.empty()) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  ArchiveContents archive;
  if (!loadArchive(options.archive, archive, err)) return kTrouble;
  PaletteColours override{};
  const bool overridden = !options.palette.empty();
  const SheetSprites sprites(archive);
  std::vector<SheetSprite> members;
  if ((overridden && !readOverride(archive, options.palette, override, error)) ||
      !selectFrames(options, sprites.sprites(), members, error)) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  // The group plays as its timing file says: forward, backward or back and forth.
  const PlayDirection direction = settings.times.directionOf(options.group);
  std::vector<SheetSprite> played;
  for (const size_t i : playOrder(members.size(), direction)) played.push_back(members[i]);
  const AnimPlan plan = planAnimation(archive, played);
  options.hundredths = frameHundredths(plan, options, settings);
  const int64_t width = plan.width * options.scale;
  const int64_t height = plan.height * options.scale;
  if (width > kGifMaxSide || height > kGifMaxSide) {
    err << format("celbind-inspect: the animation would be %lld x %lld pixels; a GIF holds at most %d x %d\n",
                  static_cast<long long>(width), static_cast<long long>(height), kGifMaxSide, kGifMaxSide);
    return kTrouble;
  }
  if (outputRefused(options.archive, {options.out}, options.force, error) ||
      !(error = refusedOverSettings(settings, {options.out})).empty()) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  AnimWriter writer(options, sprites, err);
  if (!writer.write(plan, overridden ? &override : nullptr, error)) {
    out.flush();
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  const size_t brief = static_cast<size_t>(
      std::count_if(options.hundredths.begin(), options.hundredths.end(), [](uint16_t h) { return h <= 1; }));
  if (brief > 0) {
    err << format("note: %zu %s of 1 hundredth or less: most browsers show such a frame for 100 ms\n", brief,
                  brief == 1 ? "frame" : "frames");
  }
  const std::string playedAs =
      direction == PlayDirection::Forward ? "" : std::string(", ") + playDirectionName(direction);
  out << format("wrote %s (%lld x %lld pixels, %zu %s at scale %d, %s%s)\n", options.out.c_str(),
                static_cast<long long>(width), static_cast<long long>(height), plan.frames.size(),
                plan.frames.size() == 1 ? "frame" : "frames", options.scale, delaysText(options.hundredths).c_str(),
                playedAs.c_str());
  return kDone;
}

}  // namespace celbind
