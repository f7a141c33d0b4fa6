#ifndef CELBIND_REENCODE_CROP_AHEAD_H_
#define CELBIND_REENCODE_CROP_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "reencode/auto_crop.h"

namespace celbind {

// A crop made ahead of its sprite: what autoCrop gave for the file's bytes
// with the palette kept (the caller applies the 768-byte rule), and the
// lines it printed, to be shown when the sprite comes.
struct AheadCrop {
  CropResult result;
  std::string lines;
};

// Crops the PCX files that the answers will name next on a second thread,
// while the run reads answers and writes the archive; the run's own thread
// helps with them while it waits. Work done ahead changes nothing anyone
// sees: a crop is handed over only for a file whose bytes, read again when
// its sprite comes, are those it was made from, and its lines are shown
// then, in their place. What is never asked for is dropped.
class CropAhead {
 public:
  // `quietLevel`: the run's, which decides the lines a crop prints.
  explicit CropAhead(int quietLevel);
  // Drops the work not started and waits for the crop under way.
  ~CropAhead();
  CropAhead(const CropAhead&) = delete;
  CropAhead& operator=(const CropAhead&) = delete;

  // The graphic files the coming sprites name, the current one first; crops
  // of files no longer in the list are dropped unless under way.
  void expect(const std::vector<std::string>& names);

  // The crop of `name` made ahead from exactly these bytes, into `crop`,
  // waiting for it when under way. False when there is none, or when the
  // crop failed (its reason may have been the other thread's, such as
  // memory running short there): the caller crops the file itself.
  bool take(const std::string& name, const uint8_t* file, size_t length, AheadCrop& crop);

 private:
  struct Job;
  using Lock = std::unique_lock<std::mutex>;

  void work();
  // Runs the first job not started, with `lock` released meanwhile; false
  // when every job has started.
  bool runWaitingJob(Lock& lock);
  // Reads and crops the job's file, when its bytes fit those held ahead.
  void cropFile(Job& job);
  bool makeRoom(Job& job, int64_t bytes);

  const int quietLevel_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> jobs_;
  bool stopping_ = false;
  int64_t heldBytes_ = 0;
  std::thread worker_;
};

// Whether two threads are worth it: the machine has more than one core.
bool machineHasCoresToSpare();

}  // namespace celbind

#endif  // CELBIND_REENCODE_CROP_AHEAD_H_
