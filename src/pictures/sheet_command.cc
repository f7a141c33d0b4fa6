#include "pictures/sheet_command.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "archive/archive_reader.h"
#include "common/command_line.h"
#include "common/format.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "image/png_encoder.h"
#include "image/text_image.h"
#include "archive/archive_loading.h"
#include "archive/archive_verifier.h"
#include "pictures/picture_file.h"
#include "pictures/sheet_layout.h"
#include "pictures/sheet_picture.h"
#include "pictures/sheet_sprites.h"
#include "pictures/shown_settings.h"

namespace celbind {

namespace {

struct SheetOptions {
  bool force = false;
  int32_t scale = 0;  // 0: the default rule
  std::string archive;
  std::string out;
};

// Takes exactly one digit within the limits, so "3" gives 3 while "10", "two" and an empty text
// are refused. On refusal `scale` is left as it was.
bool parseScale(const std::string& text, int32_t& scale) {
  if (text.size() != 1 || text[0] < '0' + kSheetMinScale || text[0] > '0' + kSheetMaxScale) return false;
  scale = text[0] - '0';
  return true;
}

// Both operands are indexed without a count, so the line must already have been checked to hold
// two. False means a bad scale.
bool takeOptions(const ParsedCommand& line, SheetOptions& options) {
  options.force = line.has("--force");
  if (line.has("--scale") && !parseScale(line.value("--scale"), options.scale)) return false;
  options.archive = line.operands[0];
  options.out = line.operands[1];
  return true;
}

std::string counted(size_t count, const char* one, const char* many) {
  return format("%zu %s", count, count == 1 ? one : many);
}

std::string baseName(const std::string& path) { return splitPath(path).last; }

std::string paletteText(const ArchiveContents& archive) {
  // The palette type is a header field, so without a complete header and its signature the number
  // means nothing.
  if (!archive.headerComplete || !archive.signatureFound) return "palette type unknown";
  if (archive.rawPaletteType == 0) return "individual palettes";
  if (archive.rawPaletteType == 1) return "shared palette";
  return format("palette type %d (unknown)", archive.rawPaletteType);
}

std::string titleOf(const SheetOptions& options, const ArchiveContents& archive, size_t sprites, size_t part,
                    size_t parts) {
  const size_t groups = static_cast<size_t>(distinctGroupCount(archive));
  std::string title = format("%s: %s, %s, %s", baseName(options.archive).c_str(),
                             counted(sprites, "sprite", "sprites").c_str(),
                             counted(groups, "group", "groups").c_str(), paletteText(archive).c_str());
  // `part` counts from zero and is shown from one: part 1 of 3 reads "(part 2 of 3)". A sheet of
  // one part carries no number.
  if (parts > 1) title += format(" (part %zu of %zu)", part + 1, parts);
  return title;
}

// Processor time spent drawing and encoding, for the benchmark: on a busy
// machine it says more than the time of the clock on the wall.
struct SheetTimes {
  std::clock_t drawing = 0;
  std::clock_t encoding = 0;
};

// One part of the sheet: the picture, the background rows between lines of
// cells, and the time spent encoding.
class PartWriter {
 public:
  // The blank band is a single row of the sheet's width. It serves for padding of any height and
  // also gives open the picture's width.
  PartWriter(const std::string& name, int32_t width, SheetTimes& times)
      : picture_(name), times_(times), blank_(width, 1) {}

  bool open(bool force, int32_t height, std::string& error) {
    return picture_.open(force, blank_.width(), height, error);
  }

  bool writeBand(const SheetBand& band, std::string& error) {
    // Padding rows pass through here too, so their encoding is part of the measured time.
    const std::clock_t start = std::clock();
    const bool written = picture_.writeBand(band, error);
    times_.encoding += std::clock() - start;
    return written;
  }

  // Background rows up to `row`.
  bool padTo(int32_t row, std::string& error) {
    // Does nothing when the picture has already reached `row`, so rows are never taken back.
    while (picture_.rows() < row) {
      if (!writeBand(blank_, error)) return false;
    }
    return true;
  }

  bool close(std::string& error) { return picture_.close(error); }

 private:
  PictureFile picture_;
  SheetTimes& times_;
  SheetBand blank_;
};

SheetBand drawLine(const SheetPlan& plan, const SheetLine& line, const SheetSprites& sprites,
                   const GroupNames* names) {
  SheetBand band(plan.width, line.height);
  const SheetRow& row = plan.rows[static_cast<size_t>(line.row)];
  if (line.heading) {
    band.text(kSheetMargin, 1, rowHeading(row, names), sheet_colours::kHeading, plan.width - 2 * kSheetMargin);
  }
  const int32_t top = line.cellsY - line.y;
  for (int32_t i = 0; i < line.cellCount; ++i) {
    const int32_t member = row.members[static_cast<size_t>(line.firstMember + i)];
    SheetSprite sprite = sprites.sprites()[static_cast<size_t>(member)];
    SpritePicture picture;
    const bool decoded = sprite.shown && sprites.decode(sprite, picture);
    if (sprite.shown && !decoded) {
      sprite.shown = false;
      sprite.problem = "bad data";
    }
    drawCell(band, plan.cellLeft(row, i), top, row, sprite, decoded ? &picture : nullptr);
  }
  return band;
}

bool writePart(const SheetPlan& plan, size_t index, const std::string& name, const std::string& title,
               const SheetSprites& sprites, const GroupNames* names, bool force, SheetTimes& times,
               std::string& error) {
  const SheetPart& part = plan.parts[index];
  PartWriter writer(name, plan.width, times);
  bool written = writer.open(force, part.height, error);
  if (written) {
    SheetBand titleBand(plan.width, plan.titleHeight);
    titleBand.text(kSheetMargin, kSheetMargin, title, sheet_colours::kText, plan.width - 2 * kSheetMargin);
    written = writer.writeBand(titleBand, error);
  }
  for (int32_t i = 0; written && i < part.lineCount; ++i) {
    const SheetLine& line = plan.lines[static_cast<size_t>(part.firstLine + i)];
    const std::clock_t start = std::clock();
    const SheetBand band = drawLine(plan, line, sprites, names);
    times.drawing += std::clock() - start;
    written = writer.padTo(line.y, error) && writer.writeBand(band, error);
  }
  return written && writer.padTo(part.height, error) && writer.close(error);
}

void reportNotes(const SheetPlan& plan, const Verification& verification, std::ostream& out) {
  for (const SheetRow& row : plan.rows) {
    if (!row.reduced) continue;
    out << format("group %d: its cells are too large at scale %d, drawn at scale %s\n", row.group, plan.scale,
                  row.scale.text().c_str());
  }
  if (verification.faultCount > 0) {
    out << format("the archive has %lld %s; celbind-inspect verify names them\n",
                  static_cast<long long>(verification.faultCount), verification.faultCount == 1 ? "fault" : "faults");
  } else if (verification.unfinished) {
    out << "the archive is unfinished; celbind-inspect verify tells more\n";
  }
}

// Multiplying before dividing keeps the milliseconds: at 1000000 ticks a second, 2500 ticks give
// 2, where dividing first would give 0.
long long milliseconds(std::clock_t ticks) { return static_cast<long long>(ticks) * 1000 / CLOCKS_PER_SEC; }

}  // namespace

std::string sheetPartName(const std::string& out, size_t part) {
  if (part == 0) return out;
  const std::string suffix = format("-%zu", part);
  // Only the last component is numbered: every part lies beside OUT, in its
  // folder, however that folder is spelt.
  const PathParts parts = splitPath(out);
  // The search covers the last component alone, so the dot in "a.b/out" is not taken for an
  // extension. The last dot counts: "x.y.png" becomes "x.y-1.png".
  const size_t dot = parts.last.find_last_of('.');
  // A name that begins with its only dot (".png") has no extension.
  if (dot == std::string::npos || dot == 0) return out + suffix;
  return parts.folder + parts.last.substr(0, dot) + suffix + parts.last.substr(dot);
}

int runSheet(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  SheetOptions options;
  if (!takeOptions(line, options)) {
    err << kSheetUsage;
    return kTrouble;
  }
  ShownSettings settings;
  std::string error = readShownSettings(line, settings);
  if (!error.empty()) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  ArchiveContents archive;
  if (!loadArchive(options.archive, archive, err)) return kTrouble;
  // Only counted here: verify is the command that names the faults.
  const Verification verification = verifyArchive(archive, [](const ArchiveFault&) {});
  const SheetSprites sprites(archive);
  const size_t count = sprites.sprites().size();
  SheetPlan plan = planSheet(sprites.sprites(), options.scale);
  const size_t parts = plan.parts.size();
  const int32_t titleWidth = textWidth(titleOf(options, archive, count, parts - 1, parts));
  plan.width = std::min(std::max(plan.width, titleWidth + 2 * kSheetMargin), kSheetMaxWidth);

  std::vector<std::string> names;
  for (size_t i = 0; i < parts; ++i) names.push_back(sheetPartName(options.out, i));
  if (outputRefused(options.archive, names, options.force, error) ||
      !(error = refusedOverSettings(settings, names)).empty()) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  reportNotes(plan, verification, out);
  if (parts > 1) {
    out << format("the sheet is taller than %d pixels: it continues in %s", kSheetMaxPartHeight,
                  names[1].c_str());
    out << (parts > 2 ? format(" to %s\n", names.back().c_str()) : "\n");
  }
  SheetTimes times;
  for (size_t i = 0; i < parts; ++i) {
    if (!writePart(plan, i, names[i], titleOf(options, archive, count, i, parts), sprites, settings.namesGiven(),
                   options.force, times, error)) {
      out.flush();
      err << "celbind-inspect: " << error << "\n";
      return kTrouble;
    }
    out << format("wrote %s (%d x %d pixels)\n", names[i].c_str(), plan.width, plan.parts[i].height);
  }
  out << format("%s in %s at scale %d\n", counted(count, "sprite", "sprites").c_str(),
                counted(plan.rows.size(), "group", "groups").c_str(), plan.scale);
  if (std::getenv("CELBIND_SHEET_TIMES") != nullptr) {
    err << format("sheet processor times: drawing %lld ms, PNG encoding %lld ms\n", milliseconds(times.drawing),
                  milliseconds(times.encoding));
  }
  return kDone;
}

}  // namespace celbind
