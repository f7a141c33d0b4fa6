#include "script/script_command.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "common/command_line.h"
#include "common/descriptor_output.h"
#include "common/platform_files.h"
#include "common/version.h"
#include "script/answer_check.h"
#include "script/new_script.h"

namespace celbind {

namespace {

constexpr char kUsage[] =
    "usage: celbind-script new [--shared] [--groups FILE] [--axes FILE] [--archive NAME] FOLDER\n"
    "       celbind-script check [-c] [-f] [-p] ANSWERS\n"
    "       celbind-script --help | --version\n";

// One line on standard error for each line of `lines`.
int refuse(std::ostream& err, const std::string& lines) {
  std::istringstream each(lines);
  std::string line;
  while (std::getline(each, line)) err << "celbind-script: " << line << "\n";
  return kTrouble;
}

int newScript(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
  NewScriptRequest request;
  request.folder = parsed.operands[0];
  request.sharedPalette = parsed.has("--shared");
  request.groupsFile = parsed.value("--groups");
  request.axesFile = parsed.value("--axes");
  request.archiveName = parsed.value("--archive");
  AnswerScript script;
  std::vector<std::string> warnings;
  const std::string fault = makeAnswerScript(request, script, warnings);
  if (!fault.empty()) return refuse(err, fault);
  for (const std::string& warning : warnings) err << "celbind-script: warning: " << warning << "\n";
  writeAnswerScript(script, out);
  return kDone;
}

int check(const ParsedCommand& parsed, std::ostream& out, std::ostream& err) {
  const std::string& name = parsed.operands[0];
  FileInfo info;
  // A folder opens as a stream on some systems and then fails at its first read.
  if (describeName(name, true, info) && info.kind == FileKind::Folder) {
    return refuse(err, "cannot read " + name + ": a folder");
  }
  std::ifstream answers(std::filesystem::u8path(name), std::ios::binary);
  if (!answers) return refuse(err, "cannot read " + name);
  std::vector<std::string> runArgs;
  for (const char* option : {"-c", "-f", "-p"}) {
    if (parsed.has(option)) runArgs.push_back(option);
  }
  return checkAnswers(name, answers, runArgs, out);
}

struct Command {
  CommandSyntax syntax;
  int (*run)(const ParsedCommand&, std::ostream&, std::ostream&);
};

const Command kCommands[] = {
    {{"new", {{"--shared"}, {"--groups", true}, {"--axes", true}, {"--archive", true}}, 1},
     newScript},
    {{"check", {{"-c"}, {"-f"}, {"-p"}}, 1}, check},
};

bool askedFor(const std::vector<std::string>& args, const char* name) {
  for (const std::string& arg : args) {
    if (arg == name) return true;
  }
  return false;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (askedFor(args, "-h") || askedFor(args, "--help")) {
    out << kUsage;
    return kDone;
  }
  if (askedFor(args, "--version")) {
    out << "celbind-script " CELBIND_VERSION "\n";
    return kDone;
  }
  for (const Command& command : kCommands) {
    if (args.empty() || command.syntax.name != args[0]) continue;
    ParsedCommand parsed;
    if (!parseCommandLine(command.syntax, args, parsed)) break;
    return command.run(parsed, out, err);
  }
  if (!args.empty() && args[0] != "new" && args[0] != "check") {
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
  return refuse(err, std::string("standard output: ") + std::strerror(outputFailureReason(out)));
}

}  // namespace celbind
