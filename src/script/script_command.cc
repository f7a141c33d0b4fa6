#include "script/script_command.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "artin/slice_command.h"
#include "artin/unify_command.h"
#include "common/command_line.h"
#include "common/descriptor_output.h"
#include "common/error_words.h"
#include "common/platform_files.h"
#include "common/progress_line.h"
#include "common/standard_streams.h"
#include "common/version.h"
#include "script/answer_check.h"
#include "script/new_script.h"

namespace celbind {

namespace {

constexpr char kUsage[] =
    "usage: celbind-script new [--shared] [--groups FILE] [--write-groups FILE] [--axes FILE] [--archive NAME]\n"
    "                          FOLDER\n"
    "       celbind-script check [-c] [-f] [-p] ANSWERS\n"
    "       celbind-script unify [--colours N [--dither]] [--palette FILE] [--key \"#RRGGBB\"]\n"
    "                            [--alpha-threshold N] [--matte \"#RRGGBB\"] [--force] FOLDER|FRAME... OUTDIR\n"
    "       celbind-script slice SHEET.png (--data SHEET.json | --grid WxH [--count N]) [--force] OUTDIR\n"
    "       celbind-script --help | --version\n";

// One line on standard error for each line of `lines`.
int refuse(std::ostream& err, const std::string& lines) {
  // A fault may hold several problems, one a line; splitting it gives each the prefix. The status
  // is returned so that a caller can report and leave in one statement.
  std::istringstream each(lines);
  std::string line;
  while (std::getline(each, line)) err << "celbind-script: " << line << "\n";
  return kTrouble;
}

void warn(std::ostream& err, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) err << "celbind-script: warning: " << warning << "\n";
}

int newScript(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
  NewScriptRequest request;
  request.folder = parsed.operands[0];
  request.sharedPalette = parsed.has("--shared");
  request.groupsFile = parsed.value("--groups");
  request.axesFile = parsed.value("--axes");
  request.archiveName = parsed.value("--archive");
  request.writeGroupsFile = parsed.value("--write-groups");
  AnswerScript script;
  std::vector<std::string> warnings;
  const std::string fault = makeAnswerScript(request, script, warnings);
  if (!fault.empty()) return refuse(err, fault);
  warn(err, warnings);
  writeAnswerScript(script, out);
  return kDone;
}

int check(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
  const std::string& name = parsed.operands[0];
  FileInfo info;
  if (!describeName(name, true, info)) return refuse(err, "cannot read " + name + ": " + errorWords(errno));
  // A folder opens as a stream on some systems and then fails at its first read.
  if (info.kind == FileKind::Folder) return refuse(err, "cannot read " + name + ": a folder");
  errno = 0;
  std::ifstream answers(std::filesystem::u8path(name), std::ios::binary);
  if (!answers) return refuse(err, "cannot read " + name + (errno != 0 ? ": " + errorWords(errno) : ""));
  std::vector<std::string> runArgs;
  for (const char* option : {"-c", "-f", "-p"}) {
    if (parsed.has(option)) runArgs.push_back(option);
  }
  return checkAnswers(name, answers, runArgs, out);
}

int refuseAll(std::ostream& err, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) refuse(err, line);
  return kTrouble;
}

int unify(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
  UnifyRequest request;
  request.sources.assign(parsed.operands.begin(), parsed.operands.end() - 1);
  request.outFolder = parsed.operands.back();
  request.paletteFile = parsed.given("--palette");
  request.key = parsed.given("--key");
  request.alphaThreshold = parsed.given("--alpha-threshold");
  request.colours = parsed.given("--colours");
  request.dither = parsed.has("--dither");
  request.matte = parsed.given("--matte");
  request.force = parsed.has("--force");
  // Many large frames, or their colours reduced, take a while: a person
  // watching sees how far the work has got.
  ProgressLine line(isTerminalStandardError(err) ? &err : nullptr);
  request.watch = [&line](const char* stage, size_t done, size_t total) {
    line.show(progressText(stage, done, total));
  };
  std::string done;
  std::vector<std::string> warnings;
  const std::vector<std::string> refusals = unifyFrames(request, done, &warnings);
  line.clear();
  if (!refusals.empty()) return refuseAll(err, refusals);
  out << done << "\n";
  warn(err, warnings);
  return kDone;
}

int slice(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
  SliceRequest request;
  request.sheet = parsed.operands[0];
  request.outFolder = parsed.operands[1];
  request.dataFile = parsed.given("--data");
  request.grid = parsed.given("--grid");
  request.count = parsed.given("--count");
  request.force = parsed.has("--force");
  // A sheet of many large frames takes a while to cut: shown as unify's is.
  ProgressLine line(isTerminalStandardError(err) ? &err : nullptr);
  request.progress = [&line](size_t written, size_t frames) {
    line.show(progressText(kWritingStage, written, frames));
  };
  std::string done;
  std::vector<std::string> warnings;
  const std::vector<std::string> refusals = sliceSheet(request, done, &warnings);
  line.clear();
  if (!refusals.empty()) return refuseAll(err, refusals);
  out << done << "\n";
  warn(err, warnings);
  return kDone;
}

// Ties a command's syntax to its handler, so a new command needs an entry in kCommands and a line
// in kUsage, but no change to runCommand.
struct Command {
  CommandSyntax syntax;
  int (*run)(const ParsedCommand&, std::ostream&, std::ostream&);
};

const Command kCommands[] = {
    {{"new", {{"--shared"}, {"--groups", true}, {"--write-groups", true}, {"--axes", true}, {"--archive", true}}, 1},
     newScript},
    {{"check", {{"-c"}, {"-f"}, {"-p"}}, 1}, check},
    {{"unify",
      {{"--palette", true}, {"--key", true}, {"--alpha-threshold", true}, {"--colours", true}, {"--dither"},
       {"--matte", true}, {"--force"}},
      2,
      kAnyNumberMore},
     unify},
    {{"slice", {{"--data", true}, {"--grid", true}, {"--count", true}, {"--force"}}, 2}, slice},
};

// Asked before the options end: after "--", "--help" is a name.
bool askedFor(const std::vector<std::string>& args, const char* name) {
  const size_t end = endOfOptions(args);
  for (size_t i = 0; i < end; ++i) {
    if (args[i] == name) return true;
  }
  return false;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (askedFor(args, "-h") || askedFor(args, "--help")) {
    out << kUsage;
    return kDone;
  }
  if (askedFor(args, "--version")) {
    out << "celbind-script " CELBIND_VERSION "\n" CELBIND_LICENCE_LINE;
    return kDone;
  }
  for (const Command& command : kCommands) {
    if (args.empty() || command.syntax.name != args[0]) continue;
    ParsedCommand parsed;
    if (!parseCommandLine(command.syntax, args, parsed)) break;
    return command.run(parsed, out, err);
  }
  const bool known = std::any_of(std::begin(kCommands), std::end(kCommands),
                                 [&](const Command& command) { return !args.empty() && command.syntax.name == args[0]; });
  if (!args.empty() && !known) {
    err << "celbind-script: unknown command: " << args[0] << "\n";
  }
  err << kUsage;
  return kTrouble;
}

}  // namespace

int runScriptCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  int status = kTrouble;
  try {
    status = runCommand(args, out, err);
  } catch (const std::bad_alloc&) {
    status = refuse(err, "out of memory");
  }
  if (out) out.flush();
  if (out) return status;
  return refuse(err, std::string("standard output: ") + errorWords(outputFailureReason(out)));
}

}  // namespace celbind
