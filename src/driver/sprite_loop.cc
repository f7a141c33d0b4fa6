#include "driver/sprite_loop.h"

#include <algorithm>
#include <cctype>
#include <array>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/coding.h"
#include "common/fatal_error.h"
#include "common/format.h"
#include "common/utf8_check.h"
#include "driver/answers_ahead.h"
#include "image/png_decoder.h"
#include "reencode/auto_crop.h"
#include "reencode/png_sprite.h"

namespace celbind {

namespace {

// The answers of one block that shape the sprite before its numbers.
struct SpriteChoices {
  uint8_t samePalette = 0;
  bool linkByName = true;
};

// The sprite options menu. False when the input ends inside it.
bool runSpriteMenu(const RunState& run, AnswerReader& answers, Console& console,
                   SpriteChoices& choices) {
  console.prompt("Options:\n1. Palette type\n2. Override duplicate file linking\n  Choose: ");
  char entry = answers.readChoice("12");
  if (entry == '1') {
    console.prompt(run.paletteType == PaletteType::Individual
                       ? "Palette type:\n1. Individual palette\n2. Use previous sprite's palette\n"
                         "  Choose(was 1): "
                       : "Palette type:\n1. Individual palette\n2. Use previous sprite's palette\n"
                         "  Choose(was 2): ");
    char palette = answers.readChoice("12");
    if (palette == '\0') return false;
    choices.samePalette = palette == '2' ? 1 : 0;
  } else if (entry == '2') {
    console.prompt("Link:\n1. Link if duplicate exists\n2. Don't link this file\n  Choose: ");
    char link = answers.readChoice("12");
    if (link == '\0') return false;
    choices.linkByName = link == '1';
  } else {
    return false;
  }
  return true;
}

// Reads the graphic file's name past comments and menus. False when the
// answers end: an empty name or the end of input.
bool readGraphicName(const RunState& run, AnswerReader& answers, Console& console,
                     SpriteChoices& choices, std::string& name) {
  for (;;) {
    if (!answers.readAnswer(name)) return false;
    if (name.empty()) {
      answers.tell(name, AnswerUse::EndOfAnswers);
      return false;
    }
    if (name[0] == '#') {
      answers.tell(name, AnswerUse::MenuOpened);
      if (!runSpriteMenu(run, answers, console, choices)) return false;
    } else if (name[0] != ';') {
      answers.tell(name, AnswerUse::GraphicName);
      return true;
    } else {
      answers.tell(name, AnswerUse::Comment);
    }
  }
}

// Asks one numeric prompt until a number comes; nothing at the end of input.
std::optional<int32_t> askNumber(const char* prompt, AnswerUse use, AnswerReader& answers,
                                 Console& console) {
  std::string answer;
  for (;;) {
    console.prompt(prompt);
    int32_t value = 0;
    switch (answers.readNumber(value, answer)) {
      case AnswerReader::NumberStatus::Number:
        answers.tell(answer, use, value);
        return value;
      case AnswerReader::NumberStatus::EndOfInput:
        return std::nullopt;
      case AnswerReader::NumberStatus::NotANumber:
        answers.tell(answer, AnswerUse::NotANumber);
        console.always(format("Not a number: %s\n", answer.c_str()));
        break;
    }
  }
}

struct SpriteNumbers {
  int32_t group = 0;
  int32_t image = 0;
  int32_t axisX = 0;
  int32_t axisY = 0;
};

// The data a new file stores: where they are and how many bytes.
struct StoredData {
  const uint8_t* bytes = nullptr;
  int64_t storedLength = 0;
  bool ownPalette = true;
  // Only the file's head was read: the rest goes from the graphic file
  // straight into the archive.
  bool inFile = false;
  // The data's last 768 bytes when held or read for the palette check.
  const uint8_t* trailer = nullptr;
};

const uint8_t* trailerOf(const uint8_t* bytes, int64_t storedLength) {
  if (bytes == nullptr || storedLength < kPaletteSize) return nullptr;
  return bytes + (storedLength - kPaletteSize);
}

// What the graphic file's first bytes tell: whether it is a PNG file, which
// is stored as the PCX it converts to, and whether its data end with a
// palette that the 768-byte rule and the palette check may leave out (the
// converted PCX always does).
struct GraphicKind {
  bool png = false;
  bool hasPalette = true;
};

// Every new file starts with one read of its first bytes, the whole of a
// file up to this length: a small file is then never read again, and a
// larger one is copied by the system past them. A read of this size costs
// hardly more than one of the header alone, and a copy through memory of
// this much is as cheap as the system's copy.
constexpr size_t kHeadBytes = 64 * 1024;

// The first bytes of the file (all of it when data.loaded), in the run's
// buffer: they tell its kind and hold the header for the memory estimate.
// Valid until the buffer is filled again.
struct FileHead {
  const uint8_t* bytes = nullptr;
  size_t length = 0;
};

GraphicKind kindOf(GraphicData& data, FileHead& head) {
  static_assert(kHeadBytes >= kPaletteKindBytes && kHeadBytes >= kPngSignatureBytes,
                "one read serves every check");
  head.length = data.loadHead(kHeadBytes);
  head.bytes = data.buffer.data();
  GraphicKind kind;
  kind.png = hasPngSignature(head.bytes, head.length);
  kind.hasPalette = kind.png || dataHavePalette(head.bytes, head.length);
  return kind;
}

// The rest of a plain file that was not loaded whole stays in the file and
// is copied by the system; the palette check of -p reads only its last 768
// bytes, where they lie, into `trailer`.
StoredData readPlain(GraphicData& data, SpriteSubheader& subheader, int64_t imageCount,
                     bool hasPalette, bool needTrailer, std::array<uint8_t, kPaletteSize>& trailer) {
  StoredLength lengths = applyPaletteRule(data.size, subheader.samePalette, imageCount, hasPalette);
  subheader.dataLength = static_cast<int32_t>(lengths.dataLength);
  StoredData stored;
  stored.storedLength = lengths.storedLength;
  stored.ownPalette = lengths.ownPalette;
  if (data.loaded) {
    stored.bytes = data.buffer.data();
    stored.trailer = trailerOf(stored.bytes, stored.storedLength);
    return stored;
  }
  stored.inFile = true;
  if (needTrailer && stored.storedLength >= kPaletteSize) {
    const int64_t at = stored.storedLength - kPaletteSize;
    if (data.file.readFrom(at, trailer.data(), trailer.size()) != trailer.size()) {
      throw FatalError("Read error\n\n");
    }
    stored.trailer = trailer.data();
  }
  return stored;
}

// The crop moves the axis, and the shift is kept for sprites that link to
// the file later.
void moveByCrop(RunState& run, SpriteSubheader& subheader, int64_t row, const CropResult& crop) {
  subheader.axisX = add16(subheader.axisX, -static_cast<int64_t>(crop.left));
  subheader.axisY = add16(subheader.axisY, -static_cast<int64_t>(crop.top));
  FileEntry& entry = run.files.entries[static_cast<size_t>(row)];
  entry.shiftX = -crop.left;
  entry.shiftY = -crop.top;
  run.stats.pixelsSavedByCropping += crop.pixelsSaved;
}

StoredData storedFrom(const CropResult& crop, bool ownPalette) {
  StoredData stored;
  stored.bytes = crop.data.data();
  stored.storedLength = crop.storedLength;
  stored.ownPalette = ownPalette;
  stored.trailer = trailerOf(stored.bytes, stored.storedLength);
  return stored;
}

// The crop made ahead from these very bytes when there is one, its lines
// shown now; otherwise the crop made here.
bool cropFile(RunState& run, const std::string& name, const uint8_t* file, size_t length,
              bool dropPalette, Console& console, CropResult& crop) {
  AheadCrop ahead;
  std::string lines;
  const bool cached = run.cropCache != nullptr && run.cropCache->find(name, file, length, crop, lines);
  if (!cached && run.workAhead != nullptr && run.workAhead->take(name, file, length, ahead)) {
    if (!ahead.lines.empty()) console.write(ahead.lines);
    crop = std::move(ahead.result);
    if (run.cropCache != nullptr) run.cropCache->keep(name, file, length, crop, ahead.lines);
    applyPaletteDrop(crop, dropPalette);
    return true;
  }
  if (run.cropCache == nullptr) return autoCrop(name, file, length, dropPalette, console, crop);
  if (!cached) {
    // Made with the palette kept, as the work ahead makes it, so that the
    // crop serves a later run whatever the 768-byte rule decides there.
    std::ostringstream printed;
    Console capture{printed, console.quietLevel};
    if (!autoCrop(name, file, length, false, capture, crop)) {
      console.write(printed.str());
      return false;
    }
    lines = printed.str();
    run.cropCache->keep(name, file, length, crop, lines);
  }
  if (!lines.empty()) console.write(lines);
  applyPaletteDrop(crop, dropPalette);
  return true;
}

StoredData readCropped(RunState& run, const std::string& name, GraphicData& data,
                       SpriteSubheader& subheader, int64_t row, bool hasPalette, CropResult& crop,
                       Console& console) {
  int64_t imageCount = run.stats.imageCount;
  StoredLength before =
      applyPaletteRule(data.size, subheader.samePalette, imageCount, hasPalette);
  const uint8_t* file = data.load();
  bool dropPalette = !before.ownPalette;
  if (!cropFile(run, name, file, static_cast<size_t>(data.size), dropPalette, console, crop)) {
    throw FatalError("Read and crop error\n\n");
  }
  subheader.dataLength = static_cast<int32_t>(crop.dataLength);
  if (crop.reencoded) {
    moveByCrop(run, subheader, row, crop);
    run.stats.bytesSavedByCropping += before.storedLength - crop.storedLength;
  }
  return storedFrom(crop, before.ownPalette);
}

// Decodes a PNG file on the run's own thread. When memory runs short, all
// the work ahead holds is given up and the decoding tried again, as a run
// with nothing prepared ahead would have done it.
void decodeHere(RunState& run, const std::string& name, const uint8_t* file, size_t length, IndexedPng& png) {
  try {
    decodePngSprite(name, file, length, png);
    return;
  } catch (const std::bad_alloc&) {
    if (run.workAhead == nullptr) throw FatalError("\nOut of memory\n");
  }
  run.workAhead->stopForMemory();
  try {
    decodePngSprite(name, file, length, png);
  } catch (const std::bad_alloc&) {
    throw FatalError("\nOut of memory\n");
  }
}

// A PNG file is stored as the PCX it converts to, cropped under -c. Its
// bytes saved by cropping are not counted: the uncropped PCX, which they
// would be measured against, is never encoded.
StoredData readConverted(RunState& run, const std::string& name, GraphicData& data,
                         SpriteSubheader& subheader, int64_t row, CropResult& crop,
                         Console& console) {
  bool ownPalette =
      applyPaletteRule(data.size, subheader.samePalette, run.stats.imageCount, true).ownPalette;
  const uint8_t* file = data.load();
  const size_t length = static_cast<size_t>(data.size);
  IndexedPng decoded;
  if (run.workAhead == nullptr || !run.workAhead->take(name, file, length, decoded)) {
    decodeHere(run, name, file, length, decoded);
  }
  if (!convertDecodedPng(name, decoded, run.options.crop, !ownPalette, run.paletteInForce, console, crop)) {
    throw FatalError("Read and crop error\n\n");
  }
  subheader.dataLength = static_cast<int32_t>(crop.dataLength);
  if (crop.reencoded) moveByCrop(run, subheader, row, crop);
  return storedFrom(crop, ownPalette);
}

// Refuses, before the file is read into memory, a sprite that could not be
// addressed by the archive's 32-bit offsets whatever the palette check does.
// A file larger than any archive never fits: its full length would not fit
// the 32-bit dataLength either, even with its palette left out. A crop may
// shrink the data by any amount, and a PNG file's PCX may have any length,
// so there only such a file is refused early; the converted data meet the
// archive's limit when appended.
void refuseWhatCannotFit(const RunState& run, int64_t fileSize, uint8_t samePalette,
                         const GraphicKind& kind) {
  int64_t least = fileSize;
  if (!run.options.crop && !kind.png) {
    int64_t stored = applyPaletteRule(fileSize, samePalette, run.stats.imageCount,
                                      kind.hasPalette).storedLength;
    // Under -p the palette check may still drop 768 bytes.
    if (run.options.dedupPalettes && kind.hasPalette) stored = std::max<int64_t>(stored - kPaletteSize, 0);
    least = std::max(least, run.archive.endOffset + static_cast<int64_t>(kSubheaderSize) + stored);
  }
  if (least > kMaxArchiveLength) {
    throw FatalError(format("\nArchive too large: %s\n", run.archive.name.c_str()));
  }
}

// Keeps the palette of a sprite that leaves it in force for later ones: the
// last 768 bytes of its stored data, read from the file when neither they
// nor the data were held.
void notePaletteInForce(RunState& run, const StoredData& stored, const GraphicData& data) {
  PaletteInForce& inForce = run.paletteInForce;
  const size_t paletteBytes = inForce.bytes.size();
  const int64_t paletteAt = stored.storedLength - static_cast<int64_t>(paletteBytes);
  if (stored.trailer != nullptr) {
    std::copy_n(stored.trailer, paletteBytes, inForce.bytes.begin());
  } else if (!stored.inFile) {
    std::copy_n(stored.bytes + paletteAt, paletteBytes, inForce.bytes.begin());
  } else if (data.file.readFrom(paletteAt, inForce.bytes.data(), paletteBytes) != paletteBytes) {
    throw FatalError("Read error\n\n");
  }
  inForce.known = true;
}

void storeNewSprite(RunState& run, const std::string& name, GraphicData& data,
                    SpriteSubheader& subheader, Console& console) {
  int64_t imageCount = run.stats.imageCount;
  FileHead head;
  const GraphicKind kind = kindOf(data, head);
  refuseWhatCannotFit(run, data.size, subheader.samePalette, kind);
  if (run.options.dedupFiles) data.loadDigest();
  int64_t row = addEntry(run.files, name, imageCount, data.size, run.options.dedupFiles,
                         data.digest, data.file.followedLink());
  CropResult crop;
  std::array<uint8_t, kPaletteSize> trailer;
  StoredData stored =
      kind.png ? readConverted(run, name, data, subheader, row, crop, console)
      : run.options.crop
          ? readCropped(run, name, data, subheader, row, kind.hasPalette, crop, console)
          : readPlain(data, subheader, imageCount, kind.hasPalette, run.options.dedupPalettes,
                      trailer);
  PaletteCheck check =
      checkPalette(run.lastPalette, stored.trailer, stored.storedLength, stored.ownPalette,
                   subheader.samePalette, run.options.dedupPalettes, imageCount, kind.hasPalette);
  if (check.eliminated) console.always("Duplicate pal eliminated\n");
  if (check.counted) ++run.stats.uniquePaletteCount;
  // A sprite linked to a converted PNG later saves its converted data.
  if (kind.png) run.files.entries[static_cast<size_t>(row)].convertedLength = stored.storedLength;
  const size_t storedLength = static_cast<size_t>(stored.storedLength);
  if (stored.inFile) {
    const size_t held = std::min(head.length, storedLength);
    addMemoryEstimate(run.stats, head.bytes, held);
    appendSpriteFrom(run.archive, subheader, head.bytes, held, data.file, storedLength);
  } else {
    addMemoryEstimate(run.stats, stored.bytes, storedLength);
    appendSprite(run.archive, subheader, stored.bytes, storedLength);
  }
  if (carriesOwnPalette(stored.ownPalette, stored.storedLength, kind.hasPalette)) {
    notePaletteInForce(run, stored, data);
  }
  run.stats.bytesTotal += static_cast<int64_t>(kSubheaderSize) + stored.storedLength;
}

void storeLinkedSprite(RunState& run, const DuplicateMatch& match, int64_t size,
                       SpriteSubheader& subheader) {
  const FileEntry& entry = run.files.entries[static_cast<size_t>(match.row)];
  subheader.linkIndex = low16(entry.spriteIndex);
  subheader.dataLength = 0;
  subheader.axisX = add16(subheader.axisX, entry.shiftX);
  subheader.axisY = add16(subheader.axisY, entry.shiftY);
  run.stats.bytesSavedByLinking += entry.convertedLength >= 0 ? entry.convertedLength : size;
  appendSprite(run.archive, subheader, nullptr, 0);
}

// Graphic files looked for ahead of the current one.
constexpr size_t kNamesAhead = 7;

// Whether a file is worth preparing ahead without -c: only a PNG file is,
// which the name tells ahead of reading (the run itself goes by the bytes;
// a guess that is wrong costs only the work ahead).
bool namesPng(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view extension = name.substr(name.size() - 4);
  return std::equal(extension.begin(), extension.end(), ".png", [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// Tells the work done ahead which files come: this sprite's, then those
// the answers already at hand name. The answers are looked through again
// only every few sprites, while this sprite's file, if wanted, was named
// last time: the files named then are still expected.
class FilesAhead {
 public:
  void expect(WorkAhead& workAhead, const AnswerReader& answers, const std::string& name, bool crop) {
    bool (*wanted)(std::string_view) = crop ? nullptr : namesPng;
    const bool isWanted = wanted == nullptr || wanted(name);
    if (spritesUntilLook_ > 0 && (!isWanted || workAhead.expects(name))) {
      --spritesUntilLook_;
      return;
    }
    spritesUntilLook_ = kSpritesBetweenLooks;
    std::vector<std::string> names = graphicNamesAhead(answers.heldAnswers(), kNamesAhead, wanted);
    if (isWanted) names.insert(names.begin(), name);
    workAhead.expect(names);
  }

 private:
  static constexpr int kSpritesBetweenLooks = 2;
  int spritesUntilLook_ = 0;
};

// The four numbers of a sprite, with `afterImage` run between the image
// number and the X axis, where the dialogue tells of a link. False when the
// answers end first.
template <typename AfterImage>
bool askSpriteNumbers(AnswerReader& answers, Console& console, SpriteNumbers& numbers,
                      AfterImage afterImage) {
  std::optional<int32_t> answer = askNumber("Group no:  ", AnswerUse::Group, answers, console);
  if (!answer) return false;
  numbers.group = *answer;
  if (!(answer = askNumber("Image no:  ", AnswerUse::Image, answers, console))) return false;
  numbers.image = *answer;
  afterImage();
  if (!(answer = askNumber("X axis:  ", AnswerUse::AxisX, answers, console))) return false;
  numbers.axisX = *answer;
  if (!(answer = askNumber("Y axis:  ", AnswerUse::AxisY, answers, console))) return false;
  numbers.axisY = *answer;
  console.prompt("\n");
  return true;
}

SpriteSubheader subheaderOf(const SpriteNumbers& numbers, const SpriteChoices& choices) {
  SpriteSubheader subheader;
  subheader.group = low16(numbers.group);
  subheader.image = low16(numbers.image);
  subheader.axisX = low16(numbers.axisX);
  subheader.axisY = low16(numbers.axisY);
  subheader.samePalette = choices.samePalette;
  return subheader;
}

void countSprite(RunState& run, const SpriteSubheader& subheader, const std::string& name) {
  if (run.observer != nullptr) run.observer->spriteStored(subheader, name);
  ++run.stats.imageCount;
  run.stats.groupCount = static_cast<int64_t>(run.groups.size());
}

// A sprite whose file is missing, for a check that goes on past it: its
// numbers are read and it takes its place without data.
bool runAbsentSprite(RunState& run, AnswerReader& answers, Console& console,
                     const SpriteChoices& choices, const std::string& name) {
  SpriteNumbers numbers;
  if (!askSpriteNumbers(answers, console, numbers, [] {})) return false;
  SpriteSubheader subheader = subheaderOf(numbers, choices);
  run.groups.add(subheader.group);
  appendSprite(run.archive, subheader, nullptr, 0);
  countSprite(run, subheader, name);
  return true;
}

// One answer block. False when the answers have ended.
bool runOneSprite(RunState& run, AnswerReader& answers, Console& console, FilesAhead& ahead) {
  console.prompt("Enter name of graphic file:  ");
  SpriteChoices choices;
  choices.samePalette = defaultSamePalette(run.paletteType, run.stats.imageCount);
  std::string name;
  if (!readGraphicName(run, answers, console, choices, name)) return false;
  if (run.workAhead != nullptr) ahead.expect(*run.workAhead, answers, name, run.options.crop);

  InputFile file;
  if (!file.open(name)) {
    const std::string missing = format("\nNo such file: %s\n", name.c_str());
    if (run.observer == nullptr || !run.archive.inMemory ||
        !run.observer->goesPastMissingFile(missing)) {
      throw FatalError(missing + notUtf8Note(name));
    }
    return runAbsentSprite(run, answers, console, choices, name);
  }
  // The archive was emptied when it was created: it holds no graphic data.
  if (file.identity().sameFileAs(run.archive.identity)) {
    throw FatalError(format("\nGraphic file is the archive: %s\n", name.c_str()));
  }
  GraphicData data{file, file.size(), run.buffer, false, false, {}};

  SpriteNumbers numbers;
  DuplicateMatch match;
  if (!askSpriteNumbers(answers, console, numbers, [&] {
        match = findDuplicate(run.files, name, data, choices.linkByName, run.options.dedupFiles,
                              console);
      })) {
    return false;
  }
  SpriteSubheader subheader = subheaderOf(numbers, choices);
  run.groups.add(subheader.group);
  if (match.linked) {
    if (match.byName && run.observer != nullptr) {
      run.observer->linkedByName(run.files.entries[static_cast<size_t>(match.row)].name);
    }
    storeLinkedSprite(run, match, data.size, subheader);
  } else {
    storeNewSprite(run, name, data, subheader, console);
  }
  countSprite(run, subheader, name);
  return true;
}

}  // namespace

void runSpriteLoop(RunState& run, AnswerReader& answers, Console& console) {
  FilesAhead ahead;
  while (runOneSprite(run, answers, console, ahead)) {
  }
}

}  // namespace celbind
