#ifndef CELBIND_DRIVER_RUN_FRAME_H_
#define CELBIND_DRIVER_RUN_FRAME_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "driver/run_observer.h"
#include "reencode/crop_cache.h"

namespace celbind {

extern const char kBanner[];

// One whole run: `args` are the arguments after the program's name, the
// answers come from `in`, every line goes to `out`. Returns the exit status.
// A failed write of `out` still lets the run finish its archive; it is then
// reported as one line on `err` (standard error when not given), status 1.
int runCelBind(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);
int runCelBind(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

// A run watched step by step, for a check of its answers: `observer` (may
// be null) is told of each answer and what it became, and with
// `archiveInMemory` the archive is built in memory and thrown away, no file
// created or emptied.
//
// The coming graphic files are prepared ahead on a second thread (cropped
// under -c, decoded when PNG) when `workThreads` is Auto, the answers are
// not typed on a terminal and the machine has more than one core; One and
// Two decide it whatever the input and the machine (tests compare the two).
enum class WorkThreads { Auto, One, Two };
//
// A program that builds the same files again (the studio) passes
// `cropCache`: crops of files whose bytes did not change are taken from it
// and new ones kept in it. With `archiveInMemory`, `builtArchive` (when
// set) gets the archive's bytes of a run that finished it.
struct RunHooks {
  RunObserver* observer = nullptr;
  bool archiveInMemory = false;
  WorkThreads workThreads = WorkThreads::Auto;
  CropCache* cropCache = nullptr;
  std::vector<uint8_t>* builtArchive = nullptr;
};
int runCelBind(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const RunHooks& hooks);

}  // namespace celbind

#endif  // CELBIND_DRIVER_RUN_FRAME_H_
