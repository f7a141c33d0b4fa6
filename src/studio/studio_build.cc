#include "studio/studio_build.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "artin/art_file.h"
#include "artin/unify_command.h"
#include "common/format.h"
#include "common/input_file.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "driver/run_frame.h"
#include "image/pcx_check.h"
#include "image/png_decoder.h"
#include "palette/palette_file.h"
#include "reencode/work_ahead.h"
#include "script/answer_check.h"
#include "script/axis_rule.h"
#include "settings/frame_name.h"
#include "settings/settings_lines.h"
#include "script/new_script.h"
#include "script/script_writer.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Up to this many frames brought onto the palette again, a build takes
// every other crop from the kept ones on one thread.
constexpr size_t kFewFrames = 16;
// A reduction's report in the page: its colours and its worst frames.
constexpr size_t kReductionLinesShown = 5;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The run's dialogue, which the studio does not show.
class DiscardBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// The subheaders the run stored, in their order: the axes as stored.
class StoredAxes : public RunObserver {
 public:
  struct Stored {
    int group, image, x, y;
  };
  std::vector<Stored> sprites;
  // Told of each sprite stored, when the build counts them.
  std::function<void(size_t stored)> counted;
  void answered(int64_t, const std::string&, AnswerUse, int32_t) override {}
  void spriteStored(const SpriteSubheader& subheader, const std::string&) override {
    sprites.push_back({subheader.group, subheader.image, subheader.axisX, subheader.axisY});
    if (counted) counted(sprites.size());
  }
  bool goesPastMissingFile(const std::string&) override { return false; }
  void linkedByName(const std::string&) override {}
  void summarised(const SummaryInput&) override {}
  void failed(const std::string&) override {}
  void answersEnded(std::istream&) override {}
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream each(text);
  std::string line;
  while (std::getline(each, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) all.push_back(line);
  }
  return all;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

bool isFrameFile(const std::string& path) {
  InputFile file;
  uint8_t head[kPcxHeaderBytes];
  if (!file.open(path)) return false;
  const size_t length = file.readFromStart(head, sizeof head);
  return hasPngSignature(head, length) || hasPcxHeader(head, length);
}

}  // namespace

StudioBuild::StudioBuild(std::string folder, std::string work, std::string archive)
    : folder_(std::move(folder)), work_(std::move(work)), archive_(std::move(archive)) {}

std::string StudioBuild::inFolder(const std::string& name) const { return pathIn(folder_, name); }
std::string StudioBuild::inWork(const std::string& name) const { return pathIn(work_, name); }
std::string StudioBuild::workName(const std::string& frame) const { return baseNameOf(frame) + ".pcx"; }

BuildMessage StudioBuild::messageOf(const std::string& text) const {
  BuildMessage message;
  message.text = text;
  for (const auto& [frame, stamp] : stamps_) {
    (void)stamp;
    const std::string worked = inWork(workName(frame));
    if (message.text.find(worked) != std::string::npos || message.text.find(inFolder(frame)) != std::string::npos) {
      replaceAll(message.text, worked, inFolder(frame));
      if (message.frame.empty()) message.frame = frame;
    }
  }
  replaceAll(message.text, inWork(kAxesFileName), inFolder(kAxesFileName));
  replaceAll(message.text, work_, folder_);
  return message;
}

bool StudioBuild::scan(std::map<std::string, Stamp>& frames, BuildReport& report) {
  std::error_code error;
  fs::directory_iterator entries(fs::u8path(folder_), error);
  if (error) {
    report.messages.push_back({"", "cannot read the folder " + folder_ + ": " + error.message()});
    return false;
  }
  for (const fs::directory_entry& entry : entries) {
    std::error_code kindError;
    if (!entry.is_regular_file(kindError)) continue;
    const std::string name = entry.path().filename().u8string();
    if (!whyNeverAFrame(name).empty() || !isFrameFile(inFolder(name))) continue;
    Stamp stamp;
    stamp.size = static_cast<int64_t>(entry.file_size(kindError));
    stamp.written = static_cast<int64_t>(entry.last_write_time(kindError).time_since_epoch().count());
    frames[name] = stamp;
  }
  return true;
}

bool StudioBuild::unifyAll(const std::map<std::string, Stamp>& frames, BuildReport& report,
                           const BuildProgress& progress) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(work_), error)) {
    if (entry.path().extension() == ".pcx") fs::remove(entry.path(), error);
  }
  stamps_.clear();
  haveFrames_ = false;
  UnifyRequest request;
  request.sources = {folder_};
  request.outFolder = work_;
  request.force = true;
  // Counted in the page: every frame read for its colours, the palettes a
  // reduction weighs, every frame mapped onto the palette.
  const std::string stage = "making the palette again from all " + std::to_string(frames.size()) + " frames";
  request.watch = [&](const char* step, size_t done, size_t of) {
    const std::string name = step;
    const char* counting = name == kReadingStage    ? "frames' colours read"
                           : name == kChoosingStage ? "palettes weighed"
                                                    : "frames mapped onto it";
    progress({stage, counting, done, of});
  };
  std::string done;
  std::vector<std::string> refusals = unifyFrames(request, done);
  if (!refusals.empty()) {
    // Frames whose colours do not fit one palette, or with soft edges, are
    // reduced onto one (unify --colours); the reduction's histogram is
    // made only then, as it costs every frame's colours counted again.
    request.colours = std::to_string(kMostFrameColours);
    done.clear();
    refusals = unifyFrames(request, done);
  }
  for (const std::string& refusal : refusals) report.messages.push_back(messageOf(refusal));
  if (!refusals.empty()) return false;
  // A reduction tells what it did before its last line: the colours, and
  // each frame's error, the worst first.
  const std::vector<std::string> told = lines(done);
  for (size_t i = 0; i + 1 < told.size() && i < kReductionLinesShown; ++i) {
    report.messages.push_back(messageOf("note: " + told[i]));
  }
  std::vector<uint8_t> bytes;
  std::string problem = readArtFile(inWork("palette.act"), kMaxPaletteFileBytes, bytes);
  if (problem.empty() && !parsePaletteFile(PaletteFileKind::Act, bytes.data(), bytes.size(), palette_, problem)) {
    problem = "the palette unify wrote cannot be read: " + problem;
  }
  if (!problem.empty()) {
    report.messages.push_back({"", problem});
    return false;
  }
  stamps_ = frames;
  haveFrames_ = true;
  report.paletteMade = true;
  report.framesMapped = static_cast<int>(frames.size());
  return true;
}

bool StudioBuild::bringOntoPalette(const std::map<std::string, Stamp>& frames, BuildReport& report,
                                   const BuildProgress& progress, std::vector<std::string>& rewritten) {
  std::set<std::string> workNames;
  for (const auto& [frame, stamp] : frames) workNames.insert(workName(frame));
  // Two frames that would be one file (walk1.png and walk1.pcx) are for
  // unify to refuse, by name.
  const bool clash = workNames.size() != frames.size();
  std::vector<std::string> changed;
  for (const auto& [frame, stamp] : frames) {
    const auto known = stamps_.find(frame);
    if (known == stamps_.end() || !(known->second == stamp)) changed.push_back(frame);
  }
  const auto unifyEverything = [&] {
    progress({"making the palette again from all " + std::to_string(frames.size()) + " frames", "", 0, 0});
    if (!unifyAll(frames, report, progress)) return false;
    rewritten.clear();
    for (const auto& [frame, stamp] : frames) rewritten.push_back(workName(frame));
    return true;
  };
  if (!haveFrames_ || clash) return unifyEverything();
  std::error_code error;
  for (auto it = stamps_.begin(); it != stamps_.end();) {
    if (frames.count(it->first) != 0) {
      ++it;
      continue;
    }
    fs::remove(fs::u8path(inWork(workName(it->first))), error);
    it = stamps_.erase(it);
  }
  for (const std::string& frame : changed) {
    std::string fault;
    switch (mapFrameOntoPalette(inFolder(frame), inWork(workName(frame)), palette_, fault)) {
      case FrameMapping::Written:
        stamps_[frame] = frames.at(frame);
        rewritten.push_back(workName(frame));
        ++report.framesMapped;
        break;
      case FrameMapping::NewColours:
        return unifyEverything();
      case FrameMapping::Refused:
        stamps_.erase(frame);
        report.messages.push_back(messageOf(fault));
        report.messages.back().frame = frame;
        return false;
    }
  }
  return true;
}

std::string StudioBuild::translatedAxes(BuildReport& report) {
  FileInfo info;
  if (!describeName(inFolder(kAxesFileName), true, info)) return "";
  std::string text;
  const std::string fault = readSettingsFile(inFolder(kAxesFileName), text);
  if (!fault.empty()) {
    report.messages.push_back(messageOf(fault));
    return "";
  }
  // A row by a frame's name names the file on the one palette; the lines
  // stay where they were, so that a message names the folder's line.
  std::string translated;
  std::istringstream each(text);
  std::string line;
  while (std::getline(each, line)) {
    const size_t comma = line.find(',');
    if (comma != std::string::npos) {
      std::string name = line.substr(0, comma);
      if (!name.empty() && name.back() == '\r') name.pop_back();
      if (stamps_.count(name) != 0) line = workName(name) + line.substr(comma);
    }
    translated += line + "\n";
  }
  std::ofstream out(fs::u8path(inWork(kAxesFileName)), std::ios::binary | std::ios::trunc);
  out << translated;
  out.close();
  if (!out) {
    report.messages.push_back({"", "cannot write " + inWork(kAxesFileName)});
    return "";
  }
  return inWork(kAxesFileName);
}

std::string StudioBuild::readOptions(std::vector<std::string>& options) {
  std::string text = kDefaultOptions;
  FileInfo info;
  if (describeName(inFolder(kOptionsFileName), true, info)) {
    const std::string fault = readSettingsFile(inFolder(kOptionsFileName), text);
    if (!fault.empty()) return fault;
  }
  std::istringstream each(text);
  std::string line;
  int64_t number = 0;
  while (std::getline(each, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      if (word != "-c" && word != "-f" && word != "-p") {
        return format("%s:%lld: %s is none of the build options -c, -f and -p", inFolder(kOptionsFileName).c_str(),
                      static_cast<long long>(number), word.c_str());
      }
      if (std::find(options.begin(), options.end(), word) == options.end()) options.push_back(word);
    }
  }
  return "";
}

std::map<std::string, StudioBuild::Stamp> StudioBuild::settingsStamps() const {
  std::map<std::string, Stamp> stamps;
  for (const char* name : {kAxesFileName, kGroupsFileName, kOptionsFileName}) {
    std::error_code error;
    const fs::directory_entry entry(fs::u8path(inFolder(name)), error);
    Stamp& stamp = stamps[name];
    if (error || !entry.exists(error)) continue;
    stamp.size = static_cast<int64_t>(entry.file_size(error));
    stamp.written = static_cast<int64_t>(entry.last_write_time(error).time_since_epoch().count());
  }
  return stamps;
}

BuildReport StudioBuild::rebuild(const BuildProgress& progress) {
  BuildReport report;
  auto start = Clock::now();
  progress({"reading the folder", "", 0, 0});
  std::map<std::string, Stamp> frames;
  if (!scan(frames, report)) {
    lastGood_ = false;
    return report;
  }
  report.frames = static_cast<int>(frames.size());
  report.scanMs = millisecondsSince(start);
  const std::map<std::string, Stamp> settings = settingsStamps();
  if (lastGood_ && frames == builtFrames_ && settings == builtSettings_) {
    report.ok = true;
    report.unchanged = true;
    return report;
  }
  lastGood_ = false;

  start = Clock::now();
  std::vector<std::string> rewritten;
  progress({"bringing the frames onto one palette", "", 0, 0});
  if (!bringOntoPalette(frames, report, progress, rewritten)) return report;
  report.unifyMs = millisecondsSince(start);

  start = Clock::now();
  progress({"writing the answers", "", 0, 0});
  std::vector<std::string> unchanged;
  const std::set<std::string> fresh(rewritten.begin(), rewritten.end());
  for (const Frame& frame : workFrames_.frames) {
    if (fresh.count(frame.fileName) == 0) unchanged.push_back(frame.fileName);
  }
  FrameFolder read;
  std::string fault = readFrameFolder(work_, read, workFrames_, unchanged);
  if (!fault.empty()) {
    for (const std::string& line : lines(fault)) report.messages.push_back(messageOf(line));
    workFrames_ = FrameFolder();
    return report;
  }
  workFrames_ = read;
  // Palette files the unify wrote are not frames; nothing else is there.
  NewScriptRequest request;
  request.folder = work_;
  request.sharedPalette = true;
  FileInfo info;
  if (describeName(inFolder(kGroupsFileName), true, info)) request.groupsFile = inFolder(kGroupsFileName);
  const size_t before = report.messages.size();
  request.axesFile = translatedAxes(report);
  if (report.messages.size() != before) return report;
  request.archiveName = archive_;
  // A frame renamed or removed keeps the build going; its line waits. A
  // frame of a new action too, numbered after the groups file.
  request.axesMayWait = true;
  request.actionsMayBeNew = true;
  AnswerScript script;
  std::vector<std::string> warnings;
  fault = makeAnswerScript(request, workFrames_, script, warnings);
  if (!fault.empty()) {
    for (const std::string& line : lines(fault)) report.messages.push_back(messageOf(line));
    return report;
  }
  for (const std::string& warning : warnings) report.messages.push_back(messageOf("warning: " + warning));
  std::ostringstream answers;
  writeAnswerScript(script, answers);
  std::vector<std::string> options;
  fault = readOptions(options);
  if (!fault.empty()) {
    report.messages.push_back(messageOf(fault));
    return report;
  }
  report.newMs = millisecondsSince(start);

  start = Clock::now();
  progress({"building the archive", "", 0, 0});
  crops_.keepOnly([&] {
    std::vector<std::string> names;
    for (const Frame& frame : workFrames_.frames) names.push_back(frame.path);
    return names;
  }());
  StoredAxes stored;
  // Many frames cropped anew (the palette made again): the page counts the
  // sprites built.
  if (rewritten.size() > kFewFrames) {
    const size_t of = script.sprites.size();
    stored.counted = [&progress, of](size_t done) { progress({"building the archive", "sprites built", done, of}); };
  }
  std::vector<uint8_t> bytes;
  DiscardBuffer discard;
  std::ostream dialogue(&discard);
  RunHooks hooks;
  hooks.observer = &stored;
  hooks.archiveInMemory = true;
  // Frames cropped anew are many after the palette was made again: then a
  // second thread crops ahead (each crop kept for the next build); for a
  // few, the kept crops are taken on one thread.
  hooks.workThreads = rewritten.size() > kFewFrames && machineHasCoresToSpare() ? WorkThreads::Two : WorkThreads::One;
  hooks.cropCache = &crops_;
  hooks.builtArchive = &bytes;
  std::istringstream in(answers.str());
  const int status = runCelBind(options, in, dialogue, dialogue, hooks);
  report.buildMs = millisecondsSince(start);
  if (status != 0 || bytes.empty() || stored.sprites.size() != script.sprites.size()) {
    progress({"checking the answers", "", 0, 0});
    std::istringstream again(answers.str());
    std::ostringstream checked;
    checkAnswers("answers", again, options, checked);
    for (const std::string& line : lines(checked.str())) {
      if (line.compare(0, 8, "answers:") == 0) {
        const size_t text = line.find(": ");
        report.messages.push_back(messageOf(text == std::string::npos ? line : line.substr(text + 2)));
      }
    }
    if (report.messages.size() == before) report.messages.push_back({"", "the build failed"});
    return report;
  }

  start = Clock::now();
  progress({"writing the archive", "", 0, 0});
  std::string error;
  if (!writeOutput(archive_, bytes, true, error)) {
    report.messages.push_back({"", "cannot write " + archive_});
    return report;
  }
  report.writeMs = millisecondsSince(start);

  std::vector<FrameShape> shapes;
  for (const Frame& frame : workFrames_.frames) shapes.push_back(frame.shape);
  const std::vector<AxisPoint> rule = stillAxes(shapes);
  std::map<std::string, std::string> frameOf;
  for (const auto& [frame, stamp] : stamps_) frameOf[workName(frame)] = frame;
  for (size_t i = 0; i < script.sprites.size(); ++i) {
    BuiltSprite sprite;
    sprite.frame = frameOf[workFrames_.frames[i].fileName];
    sprite.group = script.sprites[i].group;
    sprite.image = script.sprites[i].image;
    sprite.answerX = script.sprites[i].axisX;
    sprite.answerY = script.sprites[i].axisY;
    sprite.storedX = stored.sprites[i].x;
    sprite.storedY = stored.sprites[i].y;
    sprite.ruleX = rule[i].x;
    sprite.ruleY = rule[i].y;
    report.sprites.push_back(sprite);
  }
  report.archive = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  report.ok = true;
  lastGood_ = true;
  builtFrames_ = frames;
  builtSettings_ = settings;
  return report;
}

}  // namespace celbind
