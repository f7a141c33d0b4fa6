#include "inspect/inspect_command.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "archive/archive_reader.h"
#include "common/descriptor_output.h"
#include "common/error_words.h"
#include "common/fatal_error.h"
#include "common/version.h"
#include "inspect/archive_extract.h"
#include "inspect/archive_listing.h"
#include "common/command_line.h"
#include "archive/archive_loading.h"
#include "archive/archive_verifier.h"
#include "inspect/rebuild_script.h"
#include "pictures/sheet_command.h"
#include "pictures/viewer_page.h"
#include "pictures/anim_command.h"
#include "inspect/palette_command.h"
#include "compare/diff_command.h"
#include "inspect/axes_command.h"

namespace celbind {

namespace {

constexpr char kUsage[] =
    "usage: celbind-inspect list [--csv] ARCHIVE\n"
    "       celbind-inspect verify ARCHIVE\n"
    "       celbind-inspect extract [--force] [--png] ARCHIVE DIR\n"
    "       celbind-inspect sheet [--force] [--scale N] [--groups FILE] ARCHIVE OUT.png\n"
    "       celbind-inspect view [--force] [--groups FILE] [--timing FILE] ARCHIVE OUT.html\n"
    "       celbind-inspect anim [--force] [--images A-B] [--delay MS] [--timing FILE] [--groups FILE] [--scale N]\n"
    "                            [--palette SPRITE|FILE] ARCHIVE GROUP OUT.gif\n"
    "       celbind-inspect palette [--force] ARCHIVE SPRITE OUT.act|.pal|.gpl\n"
    "       celbind-inspect diff [--brief] [--by-numbers] [--picture OUT.png] [--force] OLD NEW\n"
    "       celbind-inspect axes ARCHIVE\n"
    "       celbind-inspect axes --set AXES.csv [--force] ARCHIVE OUT\n"
    "       celbind-inspect --help | --version\n";

// Damage does not fail a listing: an archive cut short at its end still lists with status 0, and
// judging it is left to verify.
int list(const ParsedCommand& operands, std::ostream& out, std::ostream& err) {
  ArchiveContents archive;
  // The listing's own walk is the only one: a walk at load would read the
  // whole file once more.
  if (!loadArchive(operands.operands[0], archive, err, ChainWalk::Skipped)) return kTrouble;
  if (operands.has("--csv")) {
    writeCsv(archive, out);
  } else {
    writeListing(archive, out);
  }
  return kDone;
}

int verify(const ParsedCommand& operands, std::ostream& out, std::ostream& err) {
  ArchiveContents archive;
  if (!loadArchive(operands.operands[0], archive, err)) return kTrouble;
  // The report is written to `out` either way; only the status separates a sound archive (0) from
  // one that was read but found wanting (1).
  return writeVerification(archive, out).sound() ? kDone : kUnsound;
}

int extract(const ParsedCommand& operands, std::ostream& out, std::ostream& err) {
  ArchiveContents archive;
  if (!loadArchive(operands.operands[0], archive, err)) return kTrouble;
  const std::string& dir = operands.operands[1];
  ExtractReport report;
  // Notes go to `out` as they arise during the extraction, so they come before the summary and may
  // already be there when the extraction then fails.
  report.note = [&out](const std::string& note) { out << "note: " << note << "\n"; };
  std::string error;
  ExtractOptions options;
  options.force = operands.has("--force");
  options.png = operands.has("--png");
  options.archivePath = operands.operands[0];
  // On failure the reason comes back in `error`, and neither the count nor the rebuild hint is
  // printed.
  if (!extractArchive(archive, dir, options, &report, &error)) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  out << "wrote " << report.filesWritten << " files to " << dir << "\n";
  out << "to rebuild, run celbind < " << kRebuildScriptName << " in " << dir
      << ", with no options (-c, -f or -p would build another archive)\n";
  return kDone;
}

int usage(std::ostream& err) {
  err << kUsage;
  return kTrouble;
}

// Asked before the options end: after "--", "--help" is a name.
bool asked(const std::vector<std::string>& args, std::initializer_list<const char*> names) {
  const size_t end = endOfOptions(args);
  for (size_t i = 0; i < end; ++i) {
    for (const char* name : names) {
      if (args[i] == name) return true;
    }
  }
  return false;
}

// A command: its line, and what runs it once the line is parsed.
struct Command {
  CommandSyntax syntax;
  int (*run)(const ParsedCommand&, std::ostream&, std::ostream&);
  const char* usage;  // shown on a bad line; null: the whole usage
};

const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {{"list", {{"--csv"}}, 1}, list, nullptr},
      {{"verify", {}, 1}, verify, nullptr},
      {{"extract", {{"--force"}, {"--png"}}, 2}, extract, nullptr},
      {{"sheet", {{"--force"}, {"--scale", true}, {"--groups", true}}, 2}, runSheet, kSheetUsage},
      {{"view", {{"--force"}, {"--groups", true}, {"--timing", true}}, 2}, runView, kViewUsage},
      {{"anim",
        {{"--force"}, {"--images", true}, {"--delay", true}, {"--timing", true}, {"--groups", true}, {"--scale", true},
         {"--palette", true}},
        3},
       runAnim, kAnimUsage},
      {{"palette", {{"--force"}}, 3}, runPalette, kPaletteUsage},
      {{"diff", {{"--brief"}, {"--by-numbers"}, {"--picture", true}, {"--force"}}, 2}, runDiff, kDiffUsage},
      {{"axes", {{"--set", true}, {"--force"}}, 1, 1}, runAxes, kAxesUsage},
  };
  return table;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Asked for anywhere on the line, so that "list --help" helps too.
  if (asked(args, {"-h", "--help"})) {
    out << kUsage;
    return kDone;
  }
  if (asked(args, {"--version"})) {
    out << "celbind-inspect " CELBIND_VERSION "\n" CELBIND_LICENCE_LINE;
    return kDone;
  }
  if (args.empty()) return usage(err);
  for (const Command& command : commands()) {
    if (command.syntax.name != args[0]) continue;
    ParsedCommand parsed;
    if (!parseCommandLine(command.syntax, args, parsed)) {
      err << (command.usage != nullptr ? command.usage : kUsage);
      return kTrouble;
    }
    return command.run(parsed, out, err);
  }
  err << "celbind-inspect: unknown command: " << args[0] << "\n";
  return usage(err);
}

// What was written must have reached standard output: a full disk or a
// closed pipe is trouble, not success.
int checkOutput(int status, std::ostream& out, std::ostream& err) {
  if (out) out.flush();
  if (out) return status;
  err << "celbind-inspect: standard output: " << errorWords(outputFailureReason(out)) << "\n";
  return kTrouble;
}

}  // namespace

int runInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Starts as trouble, so the handlers below need only print their message; status changes only
  // when runCommand returns normally.
  int status = kTrouble;
  try {
    status = runCommand(args, out, err);
  } catch (const FatalError& error) {
    err << "celbind-inspect: " << error.what() << "\n";
  } catch (const std::bad_alloc&) {
    err << "celbind-inspect: out of memory\n";
  }
  return checkOutput(status, out, err);
}

}  // namespace celbind
