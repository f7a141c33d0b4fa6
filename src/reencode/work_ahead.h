#ifndef CELBIND_REENCODE_WORK_AHEAD_H_
#define CELBIND_REENCODE_WORK_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "image/png_decoder.h"
#include "reencode/auto_crop.h"

namespace celbind {

// A crop made ahead of its sprite: what autoCrop gave for the file's bytes
// with the palette kept (the caller applies the 768-byte rule), and the
// lines it printed, to be shown when the sprite comes.
struct AheadCrop {
  CropResult result;
  std::string lines;
};

// Prepares the graphic files that the answers will name next on a second
// thread, while the run reads answers and writes the archive: crops a PCX
// file (when the run crops) and decodes a PNG file (its conversion to the
// palette in force, and its crop, are left to the run, which alone knows
// that palette). The run's own thread helps while it waits. Work done ahead
// changes nothing anyone sees: it is handed over only for a file whose
// bytes, read again when its sprite comes, are those it was made from, a
// crop's lines are shown then, in their place, and what failed is left to
// the run to do again (the failure may have been the other thread's, such
// as memory running short there). What is never asked for is dropped.
//
// Memory ahead is bounded: the files' bytes, a PNG decoder's own working
// memory while it decodes, and the decoded pixels count against a budget; a
// job that does not fit, or fails, holds nothing. When memory runs short
// ahead, the work ahead stops for the rest of the run and drops all it
// holds, and the run's own thread goes on alone, as with nothing prepared.
struct WorkAheadLimits {
  int64_t bytesAhead = int64_t{32} * 1024 * 1024;  // held ahead at once, at most
  // One job's allocation above this is taken as the system running short
  // (std::bad_alloc): the tests' stand-in for a full memory.
  int64_t systemShortAbove = INT64_MAX;
};

class WorkAhead {
 public:
  // `quietLevel`: the run's, which decides the lines a crop prints;
  // `crop`: whether PCX files are cropped (-c).
  WorkAhead(int quietLevel, bool crop, WorkAheadLimits limits = {});
  // Drops the work not started and waits for the work under way.
  ~WorkAhead();
  WorkAhead(const WorkAhead&) = delete;
  WorkAhead& operator=(const WorkAhead&) = delete;

  // The graphic files the coming sprites name, the current one first; work
  // on files no longer in the list is dropped unless under way.
  void expect(const std::vector<std::string>& names);
  // Whether work on `name` is expected, done or under way.
  bool expects(const std::string& name);

  // The crop of the PCX file `name` made ahead from exactly these bytes,
  // waiting for it when under way; false when there is none.
  bool take(const std::string& name, const uint8_t* file, size_t length, AheadCrop& crop);
  // The same for the decoding of the PNG file `name` (convertPng's result).
  bool take(const std::string& name, const uint8_t* file, size_t length, IndexedPng& png);

  // Memory ran short on the run's own thread: waits for the work under way,
  // drops all that is held ahead and prepares nothing more, so the run can
  // try again alone.
  void stopForMemory();

 private:
  struct Job;
  using Lock = std::unique_lock<std::mutex>;

  void work();
  // Runs the first job not started, with `lock` released meanwhile; false
  // when every job has started.
  bool runWaitingJob(Lock& lock);
  // Prepares `job`, marked under way meanwhile, with `lock` released.
  void runJob(Job& job, Lock& lock);
  // The job for `name`, done (by either thread) and taken off the list,
  // when it was made from these bytes and succeeded; null otherwise.
  std::shared_ptr<Job> takeDone(const std::string& name, const uint8_t* file, size_t length);
  // Reads and prepares the job's file, when its bytes fit those held ahead.
  void prepare(Job& job);
  bool makeRoom(Job& job, int64_t bytes);
  void giveBack(Job& job, int64_t bytes);
  // Frees all the job holds, its share of the budget given back.
  void release(Job& job);
  // After memory ran short: waits until no job is under way, then drops
  // every job.
  void dropEverything(Lock& lock);

  const int quietLevel_;
  const bool crop_;
  const WorkAheadLimits limits_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> jobs_;
  bool stopping_ = false;
  bool memoryRanShort_ = false;
  int64_t heldBytes_ = 0;
  std::thread worker_;
};

// Whether two threads are worth it: the machine has more than one core.
bool machineHasCoresToSpare();

}  // namespace celbind

#endif  // CELBIND_REENCODE_WORK_AHEAD_H_
