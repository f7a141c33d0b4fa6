#include "artin/unify_command.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "artin/art_file.h"
#include "artin/carried_settings.h"
#include "artin/colour_reduction.h"
#include "artin/frame_colours.h"
#include "artin/reduction_report.h"
#include "artin/staged_output.h"
#include "artin/unified_palette.h"
#include "common/command_line.h"
#include "common/error_words.h"
#include "common/file_identity.h"
#include "common/format.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "image/pcx_encoder.h"
#include "palette/palette_file.h"
#include "common/natural_order.h"
#include "settings/folder_files.h"

namespace celbind {

namespace {

// No frame file within the frame limits comes near this.
constexpr int64_t kMaxFrameFileBytes = int64_t{1} << 30;
constexpr int64_t kMaxAxesFileBytes = int64_t{16} << 20;

struct Unification {
  std::vector<std::string> refusals;
  TransparencyRule rule;
  GivenPalette given;
  bool hasGiven = false;
  int reduceTo = 0;  // --colours, 0 without
  std::unique_ptr<ColourReduction> reduction;
  std::function<void(const char*, size_t, size_t)> watch;  // the request's
  std::vector<std::string> frames;   // paths in natural order
  std::vector<std::string> outputs;  // the file each is written as
  std::string axes;                  // the sources' axes files, renamed; "" when none
  CarriedSettings settings;          // their groups and timing files
};

// `key` has a meaning only when this returns true; a bad digit leaves it half built. "#1A0000"
// goes 1, then 1 * 16 + 10 = 26, and ends as 0x1A0000.
bool parseKey(const std::string& text, uint32_t& key) {
  if (text.size() != 7 || text[0] != '#') return false;
  key = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    key = key * 16 + static_cast<uint32_t>(digit);
  }
  return true;
}

std::string notAColourLine(const char* option, const std::string& text) {
  // cmd keeps single quotes: a colour quoted as for a POSIX shell.
  const bool singleQuoted = text.size() >= 2 && text.front() == '\'' && text.back() == '\'';
  return std::string(option) + " takes a colour as #RRGGBB, not " + shownValue(text) +
         (singleQuoted ? " (in cmd, quote with \"#RRGGBB\", not single quotes)" : "");
}

void readOptions(const UnifyRequest& request, Unification& work) {
  if (request.key) {
    work.rule.hasKey = parseKey(*request.key, work.rule.key);
    if (!work.rule.hasKey) work.refusals.push_back(notAColourLine("--key", *request.key));
  }
  if (request.alphaThreshold) {
    int64_t threshold = 0;
    if (!parseWholeNumber(*request.alphaThreshold, 255, threshold) || threshold == 0) {
      work.refusals.push_back("--alpha-threshold takes a number from 1 to 255, not " +
                              shownValue(*request.alphaThreshold));
    }
    work.rule.alphaThreshold = static_cast<int>(threshold);
  }
  if (request.matte) {
    work.rule.hasMatte = parseKey(*request.matte, work.rule.matte);
    if (!work.rule.hasMatte) work.refusals.push_back(notAColourLine("--matte", *request.matte));
  }
  if (request.colours) {
    int64_t colours = 0;
    if (!parseWholeNumber(*request.colours, kMostFrameColours, colours) || colours < 2) {
      work.refusals.push_back(format("--colours takes a number from 2 to %d, not %s", kMostFrameColours,
                                     shownValue(*request.colours).c_str()));
    }
    work.reduceTo = static_cast<int>(colours);
    // Reduced art is mostly soft-edged: its edges are cut at half opacity
    // unless a threshold or a matte says otherwise.
    if (!request.alphaThreshold && !request.matte) work.rule.alphaThreshold = kReducedAlphaThreshold;
  } else if (request.dither) {
    work.refusals.push_back("--dither goes with --colours");
  }
}

void readGivenPalette(const std::string& name, Unification& work) {
  PaletteFileKind kind;
  if (!paletteFileKindOf(name, kind)) {
    work.refusals.push_back(unknownPaletteKindLine(shownValue(name)));
    return;
  }
  std::vector<uint8_t> bytes;
  const std::string fault = readArtFile(name, kMaxPaletteFileBytes, bytes);
  if (!fault.empty()) {
    work.refusals.push_back(fault);
    return;
  }
  std::string problem;
  if (!parsePaletteFile(kind, bytes.data(), bytes.size(), work.given.colours, problem, &work.given.entries)) {
    work.refusals.push_back(notAPaletteFileLine(name, problem));
    return;
  }
  work.given.name = name;
  work.hasGiven = true;
}

void collectFrames(const std::vector<std::string>& sources, Unification& work) {
  for (const std::string& source : sources) {
    FileInfo info;
    if (!describeName(source, true, info)) {
      work.refusals.push_back("cannot read " + source + ": " + errorWords(errno));
    } else if (info.kind != FileKind::Folder) {
      work.frames.push_back(source);
    } else {
      std::vector<std::string> found;
      const size_t faults = work.refusals.size();
      if (listArtFrames(source, found, work.refusals) && found.empty() && work.refusals.size() == faults) {
        work.refusals.push_back(source + " holds no PCX or PNG frame");
      }
      work.frames.insert(work.frames.end(), found.begin(), found.end());
    }
  }
  std::stable_sort(work.frames.begin(), work.frames.end(), [](const std::string& a, const std::string& b) {
    const std::string nameA = fileNameOf(a), nameB = fileNameOf(b);
    if (nameA != nameB) return naturalLess(nameA, nameB);
    return naturalLess(a, b);
  });
}

std::vector<std::string> outputNames(const UnifyRequest& request, const std::vector<std::string>& frames) {
  std::vector<std::string> outputs;
  // Sources with the same base name get the same output here; planOutputs refuses the clash.
  for (const std::string& frame : frames) outputs.push_back(pathIn(request.outFolder, baseNameOf(frame) + ".pcx"));
  return outputs;
}

// "3" or "-1": a row by group and image begins so, where a frame's name
// would stand.
bool isWholeNumber(const std::string& field) {
  const size_t digits = !field.empty() && field[0] == '-' ? 1 : 0;
  return field.size() > digits &&
         std::all_of(field.begin() + static_cast<ptrdiff_t>(digits), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A source folder's axes file names its frames; the lines of the frames
// written go on under their new names, rows by group and image as they are.
void carryAxes(const std::vector<std::string>& sources, Unification& work) {
  bool held = false;
  for (const std::string& source : sources) {
    FileInfo info;
    const std::string name = pathIn(source, kAxesFileName);
    if (!describeName(source, true, info) || info.kind != FileKind::Folder || !describeName(name, true, info)) {
      continue;
    }
    std::vector<uint8_t> bytes;
    const std::string fault = readArtFile(name, kMaxAxesFileBytes, bytes);
    if (!fault.empty()) {
      work.refusals.push_back(fault);
      continue;
    }
    held = true;
    std::string line;
    for (size_t i = 0; i <= bytes.size(); ++i) {
      if (i < bytes.size() && bytes[i] != '\n') {
        line += static_cast<char>(bytes[i]);
        continue;
      }
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const size_t comma = line.find(',');
      const std::string frame = pathIn(source, line.substr(0, comma));
      const auto found = std::find(work.frames.begin(), work.frames.end(), frame);
      if (comma != std::string::npos && found != work.frames.end()) {
        const size_t f = static_cast<size_t>(found - work.frames.begin());
        work.axes += fileNameOf(work.outputs[f]) + line.substr(comma) + "\n";
      } else if (comma != std::string::npos && isWholeNumber(line.substr(0, comma))) {
        work.axes += line + "\n";
      }
      line.clear();
    }
  }
  // A source's axes file goes over even when it names none of the frames
  // written: the commands that name it next find it.
  if (held) work.axes = "name,x,y\n" + work.axes;
}

// Every name to be written: taken once only, never a frame being read, and
// without --force never one already there.
void planOutputs(const UnifyRequest& request, Unification& work) {
  std::vector<FileIdentity> read;
  for (const std::string& frame : work.frames) read.push_back(identityOfName(frame));
  for (size_t f = 0; f < work.outputs.size(); ++f) {
    const auto first = std::find(work.outputs.begin(), work.outputs.end(), work.outputs[f]);
    if (first != work.outputs.begin() + static_cast<ptrdiff_t>(f)) {
      work.refusals.push_back(work.outputs[f] + " would be written for both " +
                              work.frames[static_cast<size_t>(first - work.outputs.begin())] + " and " +
                              work.frames[f]);
    }
  }
  std::vector<std::string> names = work.outputs;
  names.push_back(pathIn(request.outFolder, kActPaletteFileName));
  names.push_back(pathIn(request.outFolder, kGimpPaletteFileName));
  if (!work.axes.empty()) names.push_back(pathIn(request.outFolder, kAxesFileName));
  if (!work.settings.groups.empty()) names.push_back(pathIn(request.outFolder, kGroupsFileName));
  if (!work.settings.timing.empty()) names.push_back(pathIn(request.outFolder, kTimingFileName));
  for (const std::string& name : names) {
    const FileIdentity identity = identityOfName(name);
    FileInfo info;
    if (!describeName(name, false, info)) continue;
    const bool beingRead = std::any_of(read.begin(), read.end(),
                                       [&](const FileIdentity& frame) { return frame.sameFileAs(identity); });
    // What --force never replaces is said as such, with it or without.
    const ExistingName existing = existingName(name);
    if (beingRead) {
      work.refusals.push_back(name + " is a frame being read; it is never replaced");
    } else if (existing == ExistingName::NotRegular) {
      work.refusals.push_back(name + " is not a regular file; it is never replaced");
    } else if (existing == ExistingName::LinkToNotRegular) {
      work.refusals.push_back(name + " is a link to what is not a regular file; it is never replaced");
    } else if (!request.force) {
      work.refusals.push_back(name + " exists; --force replaces it");
    }
  }
}

// Reads one frame; "" or the refusal line.
std::string readFrame(const std::string& path, const TransparencyRule& rule, FrameColours& frame) {
  std::vector<uint8_t> bytes;
  std::string fault = readArtFile(path, kMaxFrameFileBytes, bytes);
  if (!fault.empty()) return fault;
  fault = readFrameColours(bytes, rule, frame);
  if (fault.empty()) return "";
  return format("%s cannot be read as a frame (%s)", path.c_str(), fault.c_str());
}

// What to do with soft edges, said once after the frames that have them.
constexpr char kSoftEdgesLine[] =
    "partly transparent pixels: --alpha-threshold N makes alpha N and above opaque and the rest transparent "
    "(--colours N takes 128 unless told); --matte \"#RRGGBB\" blends them onto that colour";

// Frames read at once: a batch's decoded pixels are held together.
constexpr size_t kFramesAtOnce = 16;

// Runs work(i) for each i in [from, to) on up to kFramesAtOnce threads;
// every frame's work is its own, so the order they run in changes nothing.
template <typename Work>
void eachInParallel(size_t from, size_t to, Work work) {
  const size_t threads = std::max<size_t>(1, std::min<size_t>(std::thread::hardware_concurrency(), kFramesAtOnce));
  std::atomic<size_t> next{from};
  const auto worker = [&] {
    for (size_t i = next++; i < to; i = next++) work(i);
  };
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < threads && t < to - from; ++t) helpers.emplace_back(worker);
  } catch (const std::system_error&) {
    // No more threads to be had: those there are do the work.
  }
  worker();
  for (std::thread& helper : helpers) helper.join();
}

bool isSoftEdges(const std::string& fault) { return fault.find(kPartlyTransparentWords) != std::string::npos; }

void surveyFrames(Unification& work, std::vector<FrameSummary>& summaries, ColourCount& all) {
  bool soft = false;
  // Frames refused for their soft edges alone, with no cut asked for, are
  // counted as --colours would cut them, so that the refusal also says
  // whether their colours would fit: both problems named in one run.
  const bool countCut = work.reduceTo == 0 && work.rule.alphaThreshold == 0 && !work.rule.hasMatte;
  TransparencyRule cut = work.rule;
  cut.alphaThreshold = kReducedAlphaThreshold;
  // Decoded a batch at a time on the machine's cores; summed up in order,
  // as the palette's choice goes by the order colours first appear.
  std::vector<FrameColours> batch(kFramesAtOnce);
  std::vector<std::string> faults(kFramesAtOnce);
  for (size_t start = 0; start < work.frames.size(); start += kFramesAtOnce) {
    const size_t end = std::min(work.frames.size(), start + kFramesAtOnce);
    eachInParallel(start, end, [&](size_t f) {
      batch[f - start] = FrameColours();
      faults[f - start] = readFrame(work.frames[f], work.rule, batch[f - start]);
      if (countCut && isSoftEdges(faults[f - start]) && !readFrame(work.frames[f], cut, batch[f - start]).empty()) {
        batch[f - start] = FrameColours();
      }
    });
    for (size_t f = start; f < end; ++f) {
      if (work.watch) work.watch(kReadingStage, f + 1, work.frames.size());
      const std::string& fault = faults[f - start];
      if (!fault.empty()) {
        soft = soft || isSoftEdges(fault);
        work.refusals.push_back(fault);
        if (countCut && isSoftEdges(fault)) summariseFrame(work.frames[f], batch[f - start], all);
        batch[f - start] = FrameColours();
        continue;
      }
      FrameColours& frame = batch[f - start];
      summaries.push_back(summariseFrame(work.frames[f], frame, all));
      // With --colours the colours are counted on this same read, used only
      // if they turn out not to fit.
      if (work.reduction) work.reduction->addFrame(frame);
      frame = FrameColours();
    }
  }
  if (soft) work.refusals.push_back(kSoftEdgesLine);
  if (soft && countCut && all.count() > kMostFrameColours) {
    work.refusals.push_back(format("cut at alpha %d, the frames hold %lld colours, more than %d fit beside "
                                   "transparency: --colours %d cuts them so and chooses one palette for them all",
                                   kReducedAlphaThreshold, static_cast<long long>(all.count()), kMostFrameColours,
                                   kMostFrameColours));
  }
}

// How a too-many-colours refusal ends: what brings such frames in.
std::vector<std::string> withColoursHint(std::vector<std::string> refusals, const ColourCount& all) {
  if (all.count() > kMostFrameColours) {
    refusals.push_back(format("--colours %d chooses one palette for them all and maps every frame onto it",
                              kMostFrameColours));
  }
  return refusals;
}

// The palette of at most --colours, chosen when the frames' own do not fit.
std::vector<std::string> reducePalette(const std::vector<FrameSummary>& summaries, Unification& work,
                                       PaletteChoice& choice) {
  std::array<bool, 256> taken{};
  keptEntries(summaries, work.hasGiven ? &work.given : nullptr, work.reduceTo, choice.palette, taken,
              choice.keepsIndices);
  const auto ready = [&work](int palettes) {
    if (work.watch) work.watch(kChoosingStage, static_cast<size_t>(palettes), kPaletteChoices);
  };
  const std::string fault = work.reduction->choose(taken, choice.keepsIndices, choice.palette, choice.colours, ready);
  if (!fault.empty()) return {fault};
  return {};
}

// Exact when the frames' colours fit (with --colours: no more of them
// than it allows); otherwise, with --colours, reduced.
std::vector<std::string> choosePaletteFor(const std::vector<FrameSummary>& summaries, const ColourCount& all,
                                          Unification& work, PaletteChoice& choice, bool& reduced) {
  reduced = false;
  std::vector<std::string> refusals =
      choosePalette(summaries, all, work.hasGiven ? &work.given : nullptr, choice);
  const bool fits = refusals.empty() && (work.reduceTo == 0 || all.count() <= work.reduceTo);
  if (fits) return {};
  if (work.reduceTo == 0) return withColoursHint(refusals, all);
  reduced = true;
  choice = PaletteChoice{};
  return reducePalette(summaries, work, choice);
}

// The frame's indices on the chosen palette; "" or why it cannot be written.
// Indices kept must still show the colours they showed when the palette
// was chosen: a frame whose own palette changed since would come out in
// other colours.
std::string indicesOnPalette(const FrameColours& frame, bool keepsIndices, const PaletteChoice& choice,
                             const PaletteLookup& lookup, std::vector<uint8_t>& indices) {
  if (keepsIndices) {
    for (size_t index = 0; index < frame.indexColours.size(); ++index) {
      const uint32_t shown = frame.indexColours[index];
      if (shown == kUnusedIndex) continue;
      const uint32_t chosen = (uint32_t{choice.palette[3 * index]} << 16) |
                              (uint32_t{choice.palette[3 * index + 1]} << 8) | choice.palette[3 * index + 2];
      if ((shown == kTransparent) != (index == 0) || (index != 0 && shown != chosen)) {
        return "it changed while it was read";
      }
    }
    indices = frame.indices;
    return "";
  }
  indices.resize(frame.pixels.size());
  uint32_t previous = kTransparent;
  uint8_t previousIndex = 0;
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    const uint32_t colour = frame.pixels[i];
    if (colour != previous) {
      previous = colour;
      previousIndex = colour == kTransparent ? 0 : lookup.indexOf(colour);
      if (previousIndex == 0 && colour != kTransparent) return "it changed while it was read";
    }
    indices[i] = previousIndex;
  }
  return "";
}

// One frame written; with a reduction, its distance from its own colours
// in `psnr`.
// A frame on the chosen palette as 8-bit PCX bytes; "" or why it cannot be.
std::string encodeFrame(const std::string& path, bool keepsIndices, const PaletteChoice& choice,
                        const PaletteLookup& lookup, Unification& work, bool reduced, std::vector<uint8_t>& pcx,
                        double& psnr) {
  FrameColours frame;
  std::string fault = readFrame(path, work.rule, frame);
  if (!fault.empty()) return fault;
  std::vector<uint8_t> indices;
  if (reduced && !keepsIndices) {
    fault = work.reduction->indicesOf(frame, indices);
    psnr = fault.empty() ? framePsnr(frame, indices, choice.palette) : 0;
  } else {
    fault = indicesOnPalette(frame, keepsIndices, choice, lookup, indices);
    psnr = kExactFrame;
  }
  if (!fault.empty()) return path + " cannot be written: " + fault;
  std::vector<const uint8_t*> rows(static_cast<size_t>(frame.height));
  for (int32_t y = 0; y < frame.height; ++y) {
    rows[static_cast<size_t>(y)] = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(frame.width);
  }
  encodeIndexedPcx(rows.data(), frame.width, frame.height, choice.palette.data(), pcx);
  return "";
}

std::string writePalettes(const UnifyRequest& request, const PaletteBytes& palette, StagedOutput& staged) {
  const std::string title = fileNameOf(request.outFolder);
  for (const auto& [kind, name] : {std::pair{PaletteFileKind::Act, kActPaletteFileName},
                                   std::pair{PaletteFileKind::Gimp, kGimpPaletteFileName}}) {
    const std::string fault = staged.write(name, writePaletteFile(kind, palette, title));
    if (!fault.empty()) return fault;
  }
  return "";
}

// Every file written aside, then all put in place; "" or the one fault,
// OUTDIR then as it was.
std::string writeAll(const UnifyRequest& request, Unification& work, const PaletteChoice& choice, bool reduced,
                     std::vector<FrameError>& errors) {
  StagedOutput staged(request.outFolder);
  std::string fault = staged.begin();
  if (!fault.empty()) return fault;
  const PaletteLookup lookup(choice.palette);
  errors.assign(work.frames.size(), FrameError{});
  // Frames are encoded a batch at a time on the machine's cores (a
  // reduction's mapping too), and written in order. A run told of each
  // frame as it is written goes one frame after the other: each frame is
  // read again only once the one before it is written and told.
  std::vector<std::vector<uint8_t>> encoded(kFramesAtOnce);
  std::vector<std::string> faults(kFramesAtOnce);
  for (size_t start = 0; start < work.frames.size(); start += kFramesAtOnce) {
    const size_t end = std::min(work.frames.size(), start + kFramesAtOnce);
    const auto encodeOne = [&](size_t f) {
      encoded[f - start].clear();
      faults[f - start] = encodeFrame(work.frames[f], choice.keepsIndices[f], choice, lookup, work, reduced,
                                      encoded[f - start], errors[f].psnr);
    };
    const bool oneByOne = static_cast<bool>(request.progress);
    if (!oneByOne) eachInParallel(start, end, encodeOne);
    for (size_t f = start; f < end; ++f) {
      if (oneByOne) encodeOne(f);
      errors[f].path = work.frames[f];
      fault = faults[f - start];
      if (fault.empty()) fault = staged.write(fileNameOf(work.outputs[f]), encoded[f - start]);
      if (!fault.empty()) return fault;
      if (request.progress) request.progress(f + 1, work.frames.size());
      if (request.watch) request.watch(kWritingStage, f + 1, work.frames.size());
    }
  }
  fault = writePalettes(request, choice.palette, staged);
  if (!fault.empty()) return fault;
  if (!work.axes.empty()) {
    fault = staged.write(kAxesFileName, std::vector<uint8_t>(work.axes.begin(), work.axes.end()));
    if (!fault.empty()) return fault;
  }
  for (const auto& [name, text] : {std::pair{kGroupsFileName, &work.settings.groups},
                                   std::pair{kTimingFileName, &work.settings.timing}}) {
    if (text->empty()) continue;
    fault = staged.write(name, std::vector<uint8_t>(text->begin(), text->end()));
    if (!fault.empty()) return fault;
  }
  return staged.finish();
}

bool everyColourIn(const FrameColours& frame, const PaletteLookup& lookup) {
  uint32_t previous = kTransparent;
  for (const uint32_t colour : frame.pixels) {
    if (colour == previous) continue;
    previous = colour;
    if (colour != kTransparent && lookup.indexOf(colour) == 0) return false;
  }
  return true;
}

}  // namespace

FrameMapping mapFrameOntoPalette(const std::string& path, const std::string& output, const PaletteBytes& palette,
                                 std::string& fault) {
  Unification work;
  work.rule.alphaThreshold = kReducedAlphaThreshold;
  FrameColours frame;
  fault = readFrame(path, work.rule, frame);
  if (!fault.empty()) return FrameMapping::Refused;
  const PaletteLookup lookup(palette);
  if (!everyColourIn(frame, lookup)) return FrameMapping::NewColours;
  PaletteChoice choice;
  choice.palette = palette;
  std::vector<uint8_t> pcx;
  double psnr = 0;
  fault = encodeFrame(path, false, choice, lookup, work, false, pcx, psnr);
  if (fault.empty() && !writeOutput(output, pcx, true, fault)) return FrameMapping::Refused;
  return fault.empty() ? FrameMapping::Written : FrameMapping::Refused;
}

std::vector<std::string> unifyFrames(const UnifyRequest& request, std::string& done,
                                     std::vector<std::string>* warnings) {
  Unification work;
  work.watch = request.watch;
  readOptions(request, work);
  if (request.paletteFile) readGivenPalette(*request.paletteFile, work);
  collectFrames(request.sources, work);
  work.outputs = outputNames(request, work.frames);
  carryAxes(request.sources, work);
  carrySettings(request.sources, work.frames, work.outputs, work.settings, work.refusals);
  planOutputs(request, work);
  if (work.reduceTo != 0 && work.refusals.empty()) {
    work.reduction = std::make_unique<ColourReduction>(ReductionSettings{work.reduceTo, request.dither});
  }
  std::vector<FrameSummary> summaries;
  ColourCount all;
  surveyFrames(work, summaries, all);
  if (!work.refusals.empty()) return work.refusals;
  PaletteChoice choice;
  bool reduced = false;
  work.refusals = choosePaletteFor(summaries, all, work, choice, reduced);
  if (!work.refusals.empty()) return work.refusals;
  summaries.clear();

  std::vector<FrameError> errors;
  const std::string fault = writeAll(request, work, choice, reduced, errors);
  if (!fault.empty()) return {fault};
  if (warnings != nullptr) tellFramesBeside(request.outFolder, work.outputs, *warnings);
  const size_t kept = static_cast<size_t>(std::count(choice.keepsIndices.begin(), choice.keepsIndices.end(), true));
  const size_t frames = work.frames.size();
  done = reduced ? reductionReport(all.count(), choice.colours, request.dither, errors) : "";
  done += format("%zu frame%s on one palette of %d colour%s in %s (%zu kept %s indices)", frames,
                frames == 1 ? "" : "s", choice.colours, choice.colours == 1 ? "" : "s", request.outFolder.c_str(),
                kept, kept == 1 ? "its" : "their");
  return {};
}

}  // namespace celbind
