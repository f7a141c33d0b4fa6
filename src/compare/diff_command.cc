#include "compare/diff_command.h"

#include <string>
#include <vector>

#include "archive/archive_loading.h"
#include "archive/archive_verifier.h"
#include "common/format.h"
#include "common/output_file.h"
#include "compare/archive_diff.h"
#include "compare/diff_picture.h"
#include "compare/sprite_matching.h"

namespace celbind {

namespace {

// Only a sound archive is compared: the damage is what verify names, and a
// comparison of what a broken chain happens to hold would hide it.
bool soundOrSaid(const std::string& name, const ArchiveContents& archive, std::ostream& err) {
  ArchiveFault first;
  const Verification verification = verifyArchive(archive, [&first](const ArchiveFault& fault) {
    // An empty message means that no fault has been kept yet, so later faults do not replace the
    // first.
    if (first.message.empty()) first = fault;
  });
  if (verification.sound()) return true;
  err << "celbind-inspect: " << name << ": not sound: ";
  // Not sound without a counted fault means that only the finish is missing. `first` is then still
  // empty, so it must not be described.
  if (verification.faultCount == 0) {
    err << "unfinished archive (no signature: the header is still the placeholder of a run that did not finish)\n";
    return false;
  }
  err << describeFault(first);
  const long long more = static_cast<long long>(verification.faultCount - 1);
  if (more > 0) err << format(" (and %lld more; celbind-inspect verify names them)", more);
  err << "\n";
  return false;
}

bool loadSound(const std::string& name, ArchiveContents& archive, std::ostream& err) {
  return loadArchive(name, archive, err) && soundOrSaid(name, archive, err);
}

}  // namespace

int runDiff(const ParsedCommand& line, std::ostream& out, std::ostream& err) {
  const std::string& oldName = line.operands[0];
  const std::string& newName = line.operands[1];
  const bool brief = line.has("--brief");
  const bool force = line.has("--force");
  const std::string picture = line.value("--picture");
  ArchiveContents olds, news;
  if (!loadSound(oldName, olds, err) || !loadSound(newName, news, err)) return kTrouble;
  std::string error;
  // Either archive named as the picture is said so first: --force never
  // writes over an archive being compared.
  if (line.has("--picture") && (outputRefused(oldName, {picture}, /*force=*/true, error) ||
                                outputRefused(newName, {picture}, force, error))) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  const std::vector<SummarisedSprite> oldSprites = summariseSprites(olds);
  const std::vector<SummarisedSprite> newSprites = summariseSprites(news);
  const ComparedArchive oldSide{olds, oldSprites, oldName}, newSide{news, newSprites, newName};
  const SpriteMatching matching =
      matchSprites(oldSprites, newSprites, line.has("--by-numbers") ? MatchBy::Numbers : MatchBy::Place);
  const bool quiet = brief;
  const ArchiveDiff diff = diffArchives(
      oldSide, newSide, matching, [&out, quiet](const std::string& text) {
        if (!quiet) out << text << "\n";
      },
      brief && !line.has("--picture"));
  if (brief) {
    out << oldName << " and " << newName << (diff.counts.differ() ? " differ\n" : " are the same\n");
  } else {
    out << closingLine(diff.counts) << "\n";
  }
  if (line.has("--picture")) {
    DiffPictureReport report;
    if (!writeDiffPicture(oldSide, newSide, diff.seen, picture, force, report, error)) {
      out.flush();
      err << "celbind-inspect: " << error << "\n";
      return kTrouble;
    }
    out << format("wrote %s (%d x %d pixels, %zu of %zu changed sprites drawn)\n", picture.c_str(), report.width,
                  report.height, report.drawn, diff.seen.size());
  }
  return diff.counts.differ() ? kDifferent : kDone;
}

}  // namespace celbind
