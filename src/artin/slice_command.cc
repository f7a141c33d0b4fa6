#include "artin/slice_command.h"

#include <algorithm>

#include "artin/art_file.h"
#include "artin/sheet_slicing.h"
#include "artin/sliced_settings.h"
#include "artin/sprite_sheet_data.h"
#include "artin/staged_output.h"
#include "common/command_line.h"
#include "common/file_identity.h"
#include "common/format.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "image/png_decoder.h"
#include "image/png_encoder.h"
#include "settings/folder_files.h"

namespace celbind {

namespace {

// A PNG within the frame limits never needs more.
constexpr int64_t kMaxSheetFileBytes = int64_t{1} << 30;

std::string readSheet(const std::string& name, SheetPixels& sheet) {
  std::vector<uint8_t> bytes;
  std::string fault = readArtFile(name, kMaxSheetFileBytes, bytes);
  if (!fault.empty()) return fault;
  if (!hasPngSignature(bytes.data(), bytes.size())) return name + " cannot be read as a sheet (not PNG)";
  PngColours png;
  fault = decodePngColours(bytes.data(), bytes.size(), png);
  if (!fault.empty()) return name + " cannot be read as a sheet (" + fault + ")";
  sheet.width = png.width;
  sheet.height = png.height;
  // Only the pixels are moved out; `indices` stays in `png` for the loop below.
  sheet.rgba = std::move(png.rgba);
  // As for a frame: without tRNS an indexed sheet's index 0 is the games'
  // transparent colour.
  if (png.indexed && !png.hasTransparencyChunk) {
    for (size_t i = 0; i < png.indices.size(); ++i) {
      if (png.indices[i] == 0) sheet.rgba[4 * i + 3] = 0;
    }
  }
  return "";
}

// Splits at the first 'x', so "32x48" gives w 32 and h 48. A side of 0 is refused because
// gridFrames steps by the cell size. `w` and `h` are left untouched on failure.
bool parseGrid(const std::string& text, int32_t& w, int32_t& h) {
  const size_t by = text.find('x');
  int64_t cellW = 0, cellH = 0;
  if (by == std::string::npos || !parseWholeNumber(text.substr(0, by), kMaxPcxSide, cellW) ||
      !parseWholeNumber(text.substr(by + 1), kMaxPcxSide, cellH) || cellW == 0 || cellH == 0) {
    return false;
  }
  w = static_cast<int32_t>(cellW);
  h = static_cast<int32_t>(cellH);
  return true;
}

// Data that name another sheet were made for another sheet.
std::string checkSheetName(const SliceRequest& request, const SheetData& data) {
  if (data.image.empty() || fileNameOf(data.image) == fileNameOf(request.sheet)) return "";
  return format("%s: meta.image: %s is not the sheet %s", request.dataFile->c_str(), data.image.c_str(),
                fileNameOf(request.sheet).c_str());
}

std::string readLayout(const SliceRequest& request, const SheetPixels& sheet, SheetData& data) {
  if (request.dataFile) {
    std::vector<uint8_t> bytes;
    std::string fault = readArtFile(*request.dataFile, kMaxSheetDataBytes, bytes);
    if (!fault.empty()) return fault;
    fault = parseSheetData(*request.dataFile, std::string(bytes.begin(), bytes.end()), sheet.width, sheet.height,
                           data);
    return fault.empty() ? checkSheetName(request, data) : fault;
  }
  int32_t cellW = 0, cellH = 0;
  if (!parseGrid(*request.grid, cellW, cellH)) {
    return format("--grid takes a cell size as WxH, each 1 to %d, not %s", kMaxPcxSide, shownValue(*request.grid).c_str());
  }
  int64_t count = 0;
  if (request.count && (!parseWholeNumber(*request.count, kMaxSheetFrames, count) || count == 0)) {
    return format("--count takes a number from 1 to %zu, not %s", kMaxSheetFrames, shownValue(*request.count).c_str());
  }
  data = gridFrames(sheet, cellW, cellH, count, baseNameOf(request.sheet));
  if (data.frames.empty()) return request.sheet + " holds no cell with a pixel drawn";
  if (data.frames.size() > kMaxSheetFrames) {
    return format("%s: --grid %s cuts more than %zu frames (--count N takes the first N cells)", request.sheet.c_str(),
                  request.grid->c_str(), kMaxSheetFrames);
  }
  return "";
}

std::vector<std::string> refusedOutputs(const SliceRequest& request, const std::vector<std::string>& names,
                                        std::vector<std::string>& outputs) {
  std::vector<std::string> refusals;
  for (const std::string& name : names) {
    const std::string output = pathIn(request.outFolder, name + ".png");
    if (std::find(outputs.begin(), outputs.end(), output) != outputs.end()) {
      refusals.push_back("two frames would be written as " + output);
    }
    outputs.push_back(output);
  }
  std::vector<std::string> checked = outputs;
  checked.push_back(pathIn(request.outFolder, kAxesFileName));
  if (request.dataFile) {
    checked.push_back(pathIn(request.outFolder, kGroupsFileName));
    checked.push_back(pathIn(request.outFolder, kTimingFileName));
  }
  const std::vector<FileIdentity> read = {identityOfName(request.sheet),
                                          request.dataFile ? identityOfName(*request.dataFile) : FileIdentity()};
  for (const std::string& name : checked) {
    FileInfo info;
    if (!describeName(name, false, info)) continue;
    const FileIdentity identity = identityOfName(name);
    // What --force never replaces is said as such, with it or without.
    const ExistingName existing = existingName(name);
    if (read[0].sameFileAs(identity) || read[1].sameFileAs(identity)) {
      refusals.push_back(name + " is a file being read; it is never replaced");
    } else if (existing == ExistingName::NotRegular) {
      refusals.push_back(name + " is not a regular file; it is never replaced");
    } else if (existing == ExistingName::LinkToNotRegular) {
      refusals.push_back(name + " is a link to what is not a regular file; it is never replaced");
    } else if (!request.force) {
      refusals.push_back(name + " exists; --force replaces it");
    }
  }
  return refusals;
}

// Writes a header and one row for each frame with an axis, such as "walk_0.png,16,40". No quoting
// is needed, because safeName has turned commas, quotes and line breaks into '_'.
std::string axesText(const std::vector<std::string>& names, const std::vector<FrameAxis>& axes) {
  std::string text = "name,x,y\n";
  for (size_t f = 0; f < names.size(); ++f) {
    if (axes[f].has) text += format("%s.png,%d,%d\n", names[f].c_str(), axes[f].x, axes[f].y);
  }
  return text;
}

std::string writeText(StagedOutput& staged, const char* fileName, const std::string& text) {
  return staged.write(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

// The groups and timing files of a sheet with data, written aside; what is
// written, for the line that tells it once all is in place, in `done`.
std::string writeSettings(const SliceRequest& request, const SheetData& data, const std::vector<std::string>& names,
                          StagedOutput& staged, std::string& done) {
  std::vector<std::string> written;
  for (const std::string& name : names) written.push_back(name + ".png");
  GroupNames groups;
  const std::string unnamed = slicedGroups(written, groups);
  const std::string groupsName = pathIn(request.outFolder, kGroupsFileName);
  if (!unnamed.empty()) {
    done += "; no groups file (" + unnamed + ")";
  } else {
    const std::string fault = writeText(staged, kGroupsFileName, groupNamesText(groups));
    if (!fault.empty()) return fault;
    const size_t count = groups.entries.size();
    done += format("; %zu group%s in %s", count, count == 1 ? "" : "s", groupsName.c_str());
  }
  // Written even when the data give no time, as the axes file is.
  const FrameTiming timing = slicedTiming(data, written);
  const std::string timingName = pathIn(request.outFolder, kTimingFileName);
  const std::string fault = writeText(staged, kTimingFileName, frameTimingText(timing));
  if (!fault.empty()) return fault;
  const size_t count = timing.rows.size();
  done += format("; %zu row%s in %s", count, count == 1 ? "" : "s", timingName.c_str());
  if (count == 0) done += " (no duration in the data)";
  return "";
}

}  // namespace

std::vector<std::string> sliceSheet(const SliceRequest& request, std::string& done,
                                    std::vector<std::string>* warnings) {
  if (request.dataFile.has_value() == request.grid.has_value()) return {"slice takes either --data FILE or --grid WxH"};
  if (request.count && !request.grid) return {"--count goes with --grid"};
  SheetPixels sheet;
  std::string fault = readSheet(request.sheet, sheet);
  if (!fault.empty()) return {fault};
  SheetData data;
  fault = readLayout(request, sheet, data);
  if (!fault.empty()) return {fault};
  const std::vector<std::string> names = slicedFrameNames(data);
  std::vector<std::string> outputs;
  std::vector<std::string> refusals = refusedOutputs(request, names, outputs);
  if (!refusals.empty()) return refusals;
  const std::vector<FrameAxis> axes = pivotAxes(data);
  const size_t withAxis = static_cast<size_t>(std::count_if(axes.begin(), axes.end(), [](const FrameAxis& a) { return a.has; }));

  StagedOutput staged(request.outFolder);
  fault = staged.begin();
  if (!fault.empty()) return {fault};
  std::vector<uint8_t> canvas, png;
  for (size_t f = 0; f < data.frames.size(); ++f) {
    const SheetFrame& frame = data.frames[f];
    restoreFrame(sheet, frame, canvas);
    std::string error;
    if (!encodeRgbaPng(frame.canvasW, frame.canvasH, canvas.data(), png, &error)) return {outputs[f] + ": " + error};
    fault = staged.write(fileNameOf(outputs[f]), png);
    if (!fault.empty()) return {fault};
    if (request.progress) request.progress(f + 1, data.frames.size());
  }
  const size_t frames = data.frames.size();
  std::string told = format("%zu frame%s from %s in %s", frames, frames == 1 ? "" : "s", request.sheet.c_str(),
                            request.outFolder.c_str());
  // Data that give no pivot still get their (empty) axes file, so the
  // commands that carry it on to `new --axes` hold for every sheet.
  if (withAxis != 0 || request.dataFile) {
    fault = writeText(staged, kAxesFileName, axesText(names, axes));
    if (!fault.empty()) return {fault};
    told += format("; %zu axes in %s", withAxis, pathIn(request.outFolder, kAxesFileName).c_str());
    if (withAxis == 0) told += " (no pivot in the data: new chooses them)";
  }
  if (request.dataFile) {
    fault = writeSettings(request, data, names, staged, told);
    if (!fault.empty()) return {fault};
  }
  fault = staged.finish();
  if (!fault.empty()) return {fault};
  if (warnings != nullptr) tellFramesBeside(request.outFolder, outputs, *warnings);
  done = told;
  return {};
}

}  // namespace celbind
