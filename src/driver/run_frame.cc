#include "driver/run_frame.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <system_error>

#include "common/console.h"
#include "common/error_words.h"
#include "common/fatal_error.h"
#include "common/format.h"
#include "common/standard_streams.h"
#include "common/version.h"
#include "driver/answer_reader.h"
#include "driver/answer_text.h"
#include "driver/run_state.h"
#include "driver/sprite_loop.h"
#include "image/image_library.h"

namespace celbind {

const char kBanner[] = "CelBind " CELBIND_VERSION_MAJOR_MINOR " - sprite archive builder\n";

namespace {

// The archive options menu. False when the input ends inside it.
bool runArchiveMenu(RunState& run, AnswerReader& answers, Console& console) {
  console.prompt("Options:\n1. Palette type\n  Choose: ");
  if (answers.readChoice("1") == '\0') return false;
  console.prompt("Palette type:\n1. Individual palette\n2. Shared palette\n  Choose: ");
  char choice = answers.readChoice("12");
  if (choice == '\0') return false;
  run.paletteType = choice == '2' ? PaletteType::Shared : PaletteType::Individual;
  return true;
}

// Asks for the archive's name, with comments and the options menu. False
// when the run is to be aborted: an empty answer or the end of input.
bool askArchiveName(RunState& run, AnswerReader& answers, Console& console, std::string& name) {
  console.prompt("Enter name of new or existing KPX file:  ");
  for (;;) {
    if (!answers.readAnswer(name)) return false;
    if (name.empty()) {
      answers.tell(name, AnswerUse::EndOfAnswers);
      return false;
    }
    if (name[0] == '#') {
      answers.tell(name, AnswerUse::MenuOpened);
      if (!runArchiveMenu(run, answers, console)) return false;
    } else if (name[0] != ';') {
      answers.tell(name, AnswerUse::ArchiveName);
      return true;
    } else {
      answers.tell(name, AnswerUse::Comment);
    }
  }
}

void finishRun(RunState& run, Console& console) {
  ArchiveHeader header;
  header.groupCount = static_cast<int32_t>(run.stats.groupCount);
  header.imageCount = static_cast<int32_t>(run.stats.imageCount);
  header.paletteType = run.paletteType;
  const SummaryInput summary{run.stats, static_cast<int64_t>(run.files.entries.size()),
                             run.paletteType, run.options.crop};
  if (run.observer != nullptr) run.observer->summarised(summary);
  printSummary(console, summary);
  finishArchive(run.archive, header);
}

// Whether the coming files are prepared ahead on a second thread. Typed
// answers never are read ahead: each prompt must be on screen before its
// answer.
bool workOnTwoThreads(WorkThreads threads) {
  if (threads == WorkThreads::One) return false;
  return threads == WorkThreads::Two || (!standardInputIsTerminal() && machineHasCoresToSpare());
}

int runArchive(RunState& run, std::istream& in, Console& console, WorkThreads threads) {
  startImageLibrary();
  // The answers as UTF-8 lines, whether the script has a byte-order mark or
  // was saved as UTF-16.
  AnswerText text(in.rdbuf());
  std::istream decoded(&text);
  AnswerReader answers(decoded, console, &text);
  answers.observeWith(run.observer);
  std::unique_ptr<WorkAhead> workAhead;
  // However the loop ends, the run forgets the work done ahead before it
  // is dropped.
  struct Forget {
    RunState& run;
    ~Forget() { run.workAhead = nullptr; }
  } forget{run};
  if (workOnTwoThreads(threads)) {
    try {
      workAhead = std::make_unique<WorkAhead>(console.quietLevel, run.options.crop);
      answers.lookAheadIn(&text);
      run.workAhead = workAhead.get();
    } catch (const std::system_error&) {
      // No second thread to be had: every file is prepared in its turn.
    }
  }
  std::string archiveName;
  if (!askArchiveName(run, answers, console, archiveName)) {
    if (run.observer != nullptr) run.observer->answersEnded(decoded);
    console.always("Aborted.\n");
    return 0;
  }
  console.prompt("\nOpening new file...\n");
  createArchive(run.archive, archiveName);
  runSpriteLoop(run, answers, console);
  run.workAhead = nullptr;
  workAhead.reset();  // nothing is prepared ahead while the archive is finished
  if (run.observer != nullptr) run.observer->answersEnded(decoded);
  finishRun(run, console);
  return 0;
}

// The run after the banner; returns its exit status.
int runFromCommandLine(const std::vector<std::string>& args, std::istream& in,
                       Console& console, const RunHooks& hooks) {
  ParsedCommandLine parsed = parseCommandLine(args);
  if (parsed.outcome == ParseOutcome::ShowUsage) {
    console.always(kUsageText);
    return 0;
  }
  if (parsed.outcome == ParseOutcome::InvalidOption) {
    // A lone dash has no option character; print none rather than a NUL byte.
    std::string option = parsed.invalidOption ? std::string(1, parsed.invalidOption) : "";
    console.always(format("Error: Invalid option -%s\n\n", option.c_str()));
    return 1;
  }
  console.quietLevel = parsed.options.quietLevel;
  RunState run;
  run.options = parsed.options;
  run.observer = hooks.observer;
  run.archive.inMemory = hooks.archiveInMemory;
  run.cropCache = hooks.cropCache;
  std::string fatalLine;
  try {
    const int status = runArchive(run, in, console, hooks.workThreads);
    if (hooks.builtArchive != nullptr && run.archive.inMemory && !run.archive.name.empty()) {
      *hooks.builtArchive = std::move(run.archive.memory);
    }
    return status;
  } catch (const FatalError& error) {
    fatalLine = error.what();
  } catch (const std::bad_alloc&) {
    fatalLine = "\nOut of memory\n";
  }
  abandonArchive(run.archive);
  console.always(fatalLine);
  if (run.observer != nullptr) run.observer->failed(fatalLine);
  return 1;
}

}  // namespace

int runCelBind(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  return runCelBind(args, in, out, err, RunHooks{});
}

int runCelBind(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const RunHooks& hooks) {
  Console console{out, 0};
  console.always(kBanner);
  int status = runFromCommandLine(args, in, console, hooks);
  console.flush();
  // Nothing on standard output may have been seen: say so where it can be.
  if (console.outputFailed) {
    err << "celbind: standard output: " << errorWords(console.outputError) << "\n";
    err.flush();
    status = 1;
  }
  return status;
}

int runCelBind(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  return runCelBind(args, in, out, std::cerr);
}

}  // namespace celbind
