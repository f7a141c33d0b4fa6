#include "script/answer_check.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <sstream>
#include <streambuf>
#include <utility>

#include "archive/archive_records.h"
#include "common/console.h"
#include "common/format.h"
#include "common/platform_files.h"
#include "common/utf8_check.h"
#include "driver/run_frame.h"
#include "driver/run_observer.h"
#include "image/pcx_kind.h"
#include "script/frame_picture.h"
#include "script/number_answer.h"

namespace celbind {

namespace {

// The run's dialogue, which the check does not show.
class DiscardBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

struct Problem {
  int64_t line;
  std::string message;
};

using Palette = std::array<uint8_t, kPcxPaletteBytes>;

// The indices a picture uses whose colour differs from the palette in
// force: how many, and the first of them.
struct ColourMismatch {
  int count = 0;
  int first = 0;
};

ColourMismatch coloursOutside(const FramePicture& picture, const Palette& inForce) {
  std::array<bool, 256> used{};
  for (uint8_t index : picture.indices) used[index] = true;
  ColourMismatch mismatch;
  for (int index = 255; index >= 0; --index) {
    const size_t at = static_cast<size_t>(index) * 3;
    if (!used[static_cast<size_t>(index)] ||
        std::equal(&picture.palette[at], &picture.palette[at] + 3, &inForce[at])) {
      continue;
    }
    ++mismatch.count;
    mismatch.first = index;
  }
  return mismatch;
}

std::string colourText(const Palette& palette, int index) {
  const size_t at = static_cast<size_t>(index) * 3;
  return format("#%02x%02x%02x", palette[at], palette[at + 1], palette[at + 2]);
}

// The fatal line without the blank lines around it.
std::string trimmedLine(const std::string& text) {
  const size_t first = text.find_first_not_of('\n');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of('\n') - first + 1);
}

const char* fieldName(AnswerUse use) {
  switch (use) {
    case AnswerUse::Group:
      return "group";
    case AnswerUse::Image:
      return "image number";
    case AnswerUse::AxisX:
      return "X axis";
    case AnswerUse::AxisY:
      return "Y axis";
    default:
      return "graphic file";
  }
}

// The answer a block asks for after `use`.
AnswerUse nextInBlock(AnswerUse use) {
  switch (use) {
    case AnswerUse::GraphicName:
      return AnswerUse::Group;
    case AnswerUse::Group:
      return AnswerUse::Image;
    case AnswerUse::Image:
      return AnswerUse::AxisX;
    default:
      return AnswerUse::AxisY;
  }
}

// Watches the run and collects the problems of its answers.
class AnswerCheck : public RunObserver {
 public:
  void answered(int64_t line, const std::string& text, AnswerUse use, int32_t value) override {
    lastLine_ = line;
    lastUse_ = use;
    switch (use) {
      case AnswerUse::ArchiveName:
        archiveNamed_ = true;
        checkArchiveName(line, text);
        break;
      case AnswerUse::MenuOpened:
        menuLine_ = line;
        menuChoicesLeft_ = 2;
        break;
      case AnswerUse::MenuChoice:
        --menuChoicesLeft_;
        break;
      case AnswerUse::MenuPassedOver:
        add(line, format("%s is no answer of the options menu opened at line %lld: passed over",
                         text.empty() ? "a blank line" : ("\"" + text + "\"").c_str(),
                         static_cast<long long>(menuLine_)));
        break;
      case AnswerUse::GraphicName:
        blockLine_ = line;
        blockUse_ = use;
        checkGraphicFile(line, text);
        break;
      case AnswerUse::Group:
      case AnswerUse::Image:
      case AnswerUse::AxisX:
      case AnswerUse::AxisY:
        blockUse_ = use;
        checkNumber(line, text, use, value);
        if (use == AnswerUse::AxisX) axis_[0] = value;
        if (use == AnswerUse::AxisY) axis_[1] = value;
        break;
      case AnswerUse::NotANumber:
        add(line, format("%s (the %s is asked again with the next answer; "
                         "is an answer missing above?)",
                         text.empty() ? "a blank line is not a number"
                                      : ("Not a number: " + text).c_str(),
                         fieldName(nextInBlock(blockUse_))));
        break;
      case AnswerUse::EndOfAnswers:
        endLine_ = line;
        break;
      case AnswerUse::Unreadable:
        unreadableLine_ = line;
        break;
      case AnswerUse::Comment:
        break;
    }
  }

  void spriteStored(const SpriteSubheader& subheader, const std::string& graphicName) override {
    ++sprites_;
    if (!firstLineOf_.count(graphicName)) firstLineOf_[graphicName] = blockLine_;
    const std::pair<int16_t, int16_t> key(subheader.group, subheader.image);
    auto earlier = numbered_.emplace(key, blockLine_);
    if (!earlier.second) {
      add(blockLine_, format("group %d image %d again: the sprite at line %lld has them too",
                             subheader.group, subheader.image,
                             static_cast<long long>(earlier.first->second)));
    }
    if (absent_) {
      // Its palette is unknown: later sprites sharing it are not checked.
      if (subheader.samePalette == 0) paletteSource_.clear();
    } else if (subheader.dataLength > 0) {
      checkColours(subheader, graphicName);
    }
    if (!absent_) checkAxisNearFrame(graphicName);
    absent_ = false;
    blockLine_ = 0;
  }

  bool goesPastMissingFile(const std::string& message) override {
    std::string line = trimmedLine(message);
    FileInfo info;
    const std::string blank = blankAtEnds(lastText_);
    if (describeName(lastText_, true, info) && info.kind == FileKind::Folder) {
      line += " (a folder, not a graphic file)";
    } else if (!blank.empty()) {
      // A file of that name without the blanks is most likely the one meant.
      line += " (" + blank + ")";
    } else if (!isUtf8(lastText_)) {
      // An editor saved the script in a legacy code page (Notepad's ANSI):
      // its names reach no file whose name holds the same letters.
      line += " (the name is not UTF-8: save the answer script as UTF-8)";
    }
    add(blockLine_, line);
    absent_ = true;
    fileMissing_ = true;
    return true;
  }

  // The run takes a name that differs from an earlier one only by the case
  // of its letters for the same file: where the two are different files,
  // the later one is never stored.
  void linkedByName(const std::string& earlierName) override {
    if (earlierName == lastText_ || sameBytes(earlierName, lastText_)) return;
    const auto earlier = firstLineOf_.find(earlierName);
    add(blockLine_,
        format("%s is linked by name to %s (line %lld), a file whose bytes differ: it is never "
               "stored (answer \"#\", \"2\", \"2\" before its name: don't link this file)",
               lastText_.c_str(), earlierName.c_str(),
               static_cast<long long>(earlier != firstLineOf_.end() ? earlier->second : 0)));
  }

  void summarised(const SummaryInput& summary) override {
    std::ostringstream text;
    Console console{text, 0};
    printSummary(console, summary);
    summary_ = text.str();
  }

  void failed(const std::string& message) override {
    failed_ = true;
    std::string line = trimmedLine(message);
    FileInfo info;
    if (lastUse_ == AnswerUse::GraphicName && describeName(lastText_, true, info) &&
        info.kind == FileKind::Folder) {
      line += " (a folder, not a graphic file)";
    }
    // A sprite's own fatal lines (its file, its conversion, the archive's
    // size) belong to its name; the others to the answer just read.
    add(unreadableLine_ != 0 ? unreadableLine_ : blockLine_ != 0 ? blockLine_ : lastLine_, line);
  }

  // What the run left unread or unfinished, once it has ended.
  void answersEnded(std::istream& unread) override { ignored_ = answersLeft(unread); }

  void finish() {
    if (failed_) return;
    if (endLine_ != 0) {
      const int64_t ignored = ignored_;
      if (!archiveNamed_) {
        add(endLine_, format("a blank archive name ends the run (Aborted.): nothing is built, "
                             "%lld answers after it are ignored",
                             static_cast<long long>(ignored)));
      } else if (ignored > 0) {
        add(endLine_, format("a blank line ends the sprite list: the %lld answers after it are "
                             "ignored",
                             static_cast<long long>(ignored)));
      }
    } else if (menuChoicesLeft_ > 0) {
      add(menuLine_, "the answers end inside the options menu opened here");
    } else if (!archiveNamed_) {
      add(lastLine_ > 0 ? lastLine_ : 1,
          "the answers end before the archive's name (Aborted.): nothing is built");
    } else if (blockLine_ != 0) {
      add(blockLine_, format("the answers end before this sprite's %s: it is not stored",
                             fieldName(nextInBlock(blockUse_))));
    }
  }

  void report(const std::string& answersName, std::ostream& out) {
    // In the order of the script's lines: a sprite's own problems are
    // found when it is stored, after the answers that follow its name.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.line < b.line; });
    for (const Problem& problem : problems_) {
      out << answersName << ':' << problem.line << ": " << problem.message << '\n';
    }
    // A missing file ends the real run before its summary.
    if (!fileMissing_) out << summary_;
    out << sprites_ << (sprites_ == 1 ? " sprite, " : " sprites, ") << problems_.size()
        << (problems_.size() == 1 ? " problem\n" : " problems\n");
  }

  bool clean() const { return problems_.empty(); }

 private:
  void add(int64_t line, std::string message) { problems_.push_back({line, std::move(message)}); }

  void checkNumber(int64_t line, const std::string& text, AnswerUse use, int32_t value) {
    std::string problem = numberAnswerProblem(text, value, fieldName(use));
    if (!problem.empty()) add(line, problem);
  }

  // Where a name begins or ends with a blank, which no one sees in a
  // message; "" where it does not.
  static std::string blankAtEnds(const std::string& name) {
    const bool first = name.find_first_of(" \t") == 0;
    const bool last = name.find_last_of(" \t") == name.size() - 1;
    if (!first && !last) return "";
    return format("the name %s with a blank", first && last ? "begins and ends" : first ? "begins" : "ends");
  }

  // An archive's name that is an existing frame: most often the archive's
  // line was deleted, and the run would empty that frame.
  void checkArchiveName(int64_t line, const std::string& name) {
    // The run would create the archive under that name, blank and all.
    const std::string blank = blankAtEnds(name);
    if (!blank.empty()) add(line, format("the archive's name \"%s\": %s", name.c_str(), blank.c_str()));
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name, bytes, kFrameHeadBytes)) return;
    const FrameFormat frame = frameFormatOf(bytes);
    if (frame == FrameFormat::Neither) return;
    add(line, format("the archive's name %s is a %s file, which the run would empty (is the "
                     "archive's line missing?)",
                     name.c_str(), frame == FrameFormat::Png ? "PNG" : "PCX"));
  }

  // An axis more than the frame's own width or height beyond its edges is
  // most likely counted in another image: an archive's cropped one, or
  // another frame's canvas.
  void checkAxisNearFrame(const std::string& name) {
    if (!frameSized_) return;
    const int64_t w = frameSize_[0], h = frameSize_[1], x = axis_[0], y = axis_[1];
    if (x >= -w && x < 2 * w && y >= -h && y < 2 * h) return;
    add(blockLine_, format("the axis %lld,%lld lies far outside %s, which is %lld x %lld (more than its width "
                           "or height beyond its edges): is it counted in another image?",
                           static_cast<long long>(x), static_cast<long long>(y), name.c_str(),
                           static_cast<long long>(w), static_cast<long long>(h)));
  }

  // A file the run cannot open is named by the run itself.
  void checkGraphicFile(int64_t line, const std::string& name) {
    lastText_ = name;
    frameSized_ = false;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name, bytes, kFrameHeadBytes)) return;
    frameSized_ = frameSizeOf(bytes, frameSize_[0], frameSize_[1]);
    if (frameFormatOf(bytes) == FrameFormat::Neither) {
      add(line, format("neither PCX nor PNG: %s", name.c_str()));
      return;
    }
    const std::string kind = pcxKindReadersCannotShow(bytes.data(), bytes.size());
    if (!kind.empty()) add(line, name + " is " + unshownPcxWords(kind));
  }

  static bool sameBytes(const std::string& a, const std::string& b) {
    std::vector<uint8_t> first;
    std::vector<uint8_t> second;
    return readWholeFile(a, first) && readWholeFile(b, second) && first == second;
  }

  // A PCX sprite shown with the palette in force must find its colours
  // there, at its own indices: its data are stored as they are. (A PNG
  // sprite is mapped onto the palette in force by the run itself, which
  // refuses a colour it cannot find.) Only such a sprite is decoded, and
  // the file that set the palette.
  void checkColours(const SpriteSubheader& subheader, const std::string& name) {
    if (subheader.samePalette == 0) {
      paletteSource_ = name;
      sourcePalette_.reset();
      return;
    }
    FramePicture picture;
    if (paletteSource_.empty() || !readFrame(name, picture, FrameFormat::Pcx)) return;
    if (!sourcePalette_) {
      FramePicture source;
      if (!readFrame(paletteSource_, source)) return;
      sourcePalette_ = source.palette;
    }
    const Palette& inForce = *sourcePalette_;
    const ColourMismatch mismatch = coloursOutside(picture, inForce);
    if (mismatch.count == 0) return;
    add(blockLine_, format("%s: %d %s it uses %s not in the palette in force, %s's (index %d is "
                           "%s here, %s there)",
                           name.c_str(), mismatch.count, mismatch.count == 1 ? "colour" : "colours",
                           mismatch.count == 1 ? "is" : "are", paletteSource_.c_str(),
                           mismatch.first, colourText(picture.palette, mismatch.first).c_str(),
                           colourText(inForce, mismatch.first).c_str()));
  }

  // The frame's pixels, when it is an indexed frame (of `only` that format,
  // when given).
  static bool readFrame(const std::string& name, FramePicture& picture,
                        FrameFormat only = FrameFormat::Neither) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(name, bytes)) return false;
    if (only != FrameFormat::Neither && frameFormatOf(bytes) != only) return false;
    return decodeFrame(bytes, picture).empty() && picture.indexed();
  }

  // Answers left after the run stopped reading: lines that are neither
  // blank nor comments.
  static int64_t answersLeft(std::istream& rest) {
    int64_t count = 0;
    std::string line;
    while (std::getline(rest, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] != ';') ++count;
    }
    return count;
  }

  std::vector<Problem> problems_;
  std::map<std::pair<int16_t, int16_t>, int64_t> numbered_;
  std::string paletteSource_;  // the graphic file of the last sprite with its own palette
  std::optional<Palette> sourcePalette_;  // its palette, once read
  std::map<std::string, int64_t> firstLineOf_;  // each graphic name's first sprite
  std::string summary_;
  std::string lastText_;
  int64_t sprites_ = 0;
  int64_t lastLine_ = 0;
  AnswerUse lastUse_ = AnswerUse::Comment;
  int64_t blockLine_ = 0;
  AnswerUse blockUse_ = AnswerUse::GraphicName;
  int64_t menuLine_ = 0;
  int menuChoicesLeft_ = 0;
  int64_t endLine_ = 0;
  bool archiveNamed_ = false;
  bool failed_ = false;
  bool absent_ = false;       // the sprite being stored has no file
  bool fileMissing_ = false;  // some sprite had none
  int64_t unreadableLine_ = 0;
  int64_t ignored_ = 0;  // answers left unread when the run stopped reading
  int32_t axis_[2] = {};          // the sprite's axis as answered
  bool frameSized_ = false;       // its graphic file's header gives a size
  int32_t frameSize_[2] = {};
};

}  // namespace

int checkAnswers(const std::string& answersName, std::istream& answers,
                 const std::vector<std::string>& runArgs, std::ostream& out) {
  AnswerCheck check;
  DiscardBuffer discard;
  std::ostream dialogue(&discard);
  RunHooks hooks;
  hooks.observer = &check;
  hooks.archiveInMemory = true;
  runCelBind(runArgs, answers, dialogue, dialogue, hooks);
  check.finish();
  check.report(answersName, out);
  return check.clean() ? 0 : 1;
}

}  // namespace celbind
