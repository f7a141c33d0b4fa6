#include "inspect/inspect_command.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>

#include "archive/archive_reader.h"
#include "common/descriptor_output.h"
#include "common/fatal_error.h"
#include "common/version.h"
#include "inspect/archive_extract.h"
#include "inspect/archive_listing.h"
#include "inspect/archive_loading.h"
#include "inspect/archive_verifier.h"
#include "inspect/rebuild_script.h"
#include "inspect/sheet_command.h"

namespace celbind {

namespace {

constexpr int kDone = 0;
constexpr int kUnsound = 1;
constexpr int kTrouble = 2;

constexpr char kUsage[] =
    "usage: celbind-inspect list [--csv] ARCHIVE\n"
    "       celbind-inspect verify ARCHIVE\n"
    "       celbind-inspect extract [--force] [--png] ARCHIVE DIR\n"
    "       celbind-inspect sheet [--force] [--scale N] ARCHIVE OUT.png\n"
    "       celbind-inspect --help | --version\n";

// The command's operands once its optional flags have been taken out.
struct Operands {
  std::vector<std::string> flags;
  std::vector<std::string> names;

  bool has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
  }
};

bool splitOperands(const std::vector<std::string>& args, const std::vector<std::string>& flagNames,
                   Operands& operands) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (std::find(flagNames.begin(), flagNames.end(), args[i]) != flagNames.end()) {
      operands.flags.push_back(args[i]);
    } else if (args[i].size() > 1 && args[i][0] == '-') {
      return false;
    } else {
      operands.names.push_back(args[i]);
    }
  }
  return true;
}

int list(const Operands& operands, std::ostream& out, std::ostream& err) {
  ArchiveContents archive;
  if (!loadArchive(operands.names[0], archive, err)) return kTrouble;
  if (operands.has("--csv")) {
    writeCsv(archive, out);
  } else {
    writeListing(archive, out);
  }
  return kDone;
}

int verify(const Operands& operands, std::ostream& out, std::ostream& err) {
  ArchiveContents archive;
  if (!loadArchive(operands.names[0], archive, err)) return kTrouble;
  return writeVerification(archive, out).sound() ? kDone : kUnsound;
}

int extract(const Operands& operands, std::ostream& out, std::ostream& err) {
  ArchiveContents archive;
  if (!loadArchive(operands.names[0], archive, err)) return kTrouble;
  const std::string& dir = operands.names[1];
  ExtractReport report;
  report.note = [&out](const std::string& note) { out << "note: " << note << "\n"; };
  std::string error;
  ExtractOptions options;
  options.force = operands.has("--force");
  options.png = operands.has("--png");
  if (!extractArchive(archive, dir, options, &report, &error)) {
    err << "celbind-inspect: " << error << "\n";
    return kTrouble;
  }
  out << "wrote " << report.filesWritten << " files to " << dir << "\n";
  out << "to rebuild, run celbind in " << dir << " with " << kRebuildScriptName << " as its input\n";
  return kDone;
}

int usage(std::ostream& err) {
  err << kUsage;
  return kTrouble;
}

bool asked(const std::vector<std::string>& args, std::initializer_list<const char*> names) {
  for (const std::string& arg : args) {
    for (const char* name : names) {
      if (arg == name) return true;
    }
  }
  return false;
}

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Asked for anywhere on the line, so that "list --help" helps too.
  if (asked(args, {"-h", "--help"})) {
    out << kUsage;
    return kDone;
  }
  if (asked(args, {"--version"})) {
    out << "celbind-inspect " CELBIND_VERSION "\n";
    return kDone;
  }
  if (args.empty()) return usage(err);
  const std::string& command = args[0];
  Operands operands;
  if (command == "list") {
    if (!splitOperands(args, {"--csv"}, operands) || operands.names.size() != 1) return usage(err);
    return list(operands, out, err);
  }
  if (command == "verify") {
    if (!splitOperands(args, {}, operands) || operands.names.size() != 1) return usage(err);
    return verify(operands, out, err);
  }
  if (command == "extract") {
    if (!splitOperands(args, {"--force", "--png"}, operands) || operands.names.size() != 2) return usage(err);
    return extract(operands, out, err);
  }
  if (command == "sheet") return runSheet(args, out, err);
  return usage(err);
}

// What was written must have reached standard output: a full disk or a
// closed pipe is trouble, not success.
int checkOutput(int status, std::ostream& out, std::ostream& err) {
  if (out) out.flush();
  if (out) return status;
  err << "celbind-inspect: standard output: " << std::strerror(outputFailureReason(out)) << "\n";
  return kTrouble;
}

}  // namespace

int runInspect(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
