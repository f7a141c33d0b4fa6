#include "reencode/crop_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sstream>

#include "common/console.h"
#include "common/input_file.h"
#include "image/image_library.h"
#include "image/png_decoder.h"

namespace celbind {

namespace {

// Crops held at once, made or under way. Real art mixes backgrounds with
// small sprites: with fewer, one thread waits for a background while the
// other has run out of sprites to crop.
constexpr size_t kJobsAhead = 8;
// The bytes of the files held ahead, at most: a crop held keeps the file's
// bytes and its result in memory. A file that does not fit is left to the run.
constexpr int64_t kBytesAhead = 32 * 1024 * 1024;

}  // namespace

struct CropAhead::Job {
  enum class State { Waiting, Running, Done };
  explicit Job(std::string fileName) : name(std::move(fileName)) {}

  std::string name;
  State state = State::Waiting;
  bool usable = false;  // read whole and cropped
  int64_t heldBytes = 0;  // its share of kBytesAhead
  std::vector<uint8_t> file;
  AheadCrop crop;
};

CropAhead::CropAhead(int quietLevel) : quietLevel_(quietLevel) {
  // Started before the second thread, which then only uses it.
  startImageLibrary();
  worker_ = std::thread([this] { work(); });
}

CropAhead::~CropAhead() {
  {
    Lock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void CropAhead::expect(const std::vector<std::string>& names) {
  Lock lock(mutex_);
  auto named = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(),
                             [&](const std::shared_ptr<Job>& job) {
                               if (job->state == Job::State::Running || named(job->name)) return false;
                               heldBytes_ -= job->heldBytes;
                               return true;
                             }),
              jobs_.end());
  bool added = false;
  for (const std::string& name : names) {
    if (jobs_.size() >= kJobsAhead) break;
    auto same = [&name](const std::shared_ptr<Job>& job) { return job->name == name; };
    if (std::any_of(jobs_.begin(), jobs_.end(), same)) continue;
    try {
      jobs_.push_back(std::make_shared<Job>(name));
    } catch (const std::bad_alloc&) {
      break;  // the run crops the file itself
    }
    added = true;
  }
  lock.unlock();
  if (added) changed_.notify_all();
}

bool CropAhead::take(const std::string& name, const uint8_t* file, size_t length, AheadCrop& crop) {
  Lock lock(mutex_);
  auto found = std::find_if(jobs_.begin(), jobs_.end(),
                            [&name](const std::shared_ptr<Job>& job) { return job->name == name; });
  if (found == jobs_.end()) return false;
  std::shared_ptr<Job> job = *found;
  while (job->state != Job::State::Done) {
    if (job->state == Job::State::Waiting) {
      // Not started: this thread does it now, as it would without help.
      job->state = Job::State::Running;
      lock.unlock();
      cropFile(*job);
      lock.lock();
      job->state = Job::State::Done;
      changed_.notify_all();
    } else if (!runWaitingJob(lock)) {
      changed_.wait(lock);
    }
  }
  jobs_.erase(std::find(jobs_.begin(), jobs_.end(), job));
  heldBytes_ -= job->heldBytes;
  lock.unlock();
  if (!job->usable || job->file.size() != length ||
      (length != 0 && std::memcmp(job->file.data(), file, length) != 0)) {
    return false;  // the file changed since: its crop is made again
  }
  crop = std::move(job->crop);
  return true;
}

void CropAhead::work() {
  Lock lock(mutex_);
  while (!stopping_) {
    if (!runWaitingJob(lock)) changed_.wait(lock);
  }
}

bool CropAhead::runWaitingJob(Lock& lock) {
  auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [](const std::shared_ptr<Job>& job) {
    return job->state == Job::State::Waiting;
  });
  if (waiting == jobs_.end()) return false;
  std::shared_ptr<Job> job = *waiting;
  job->state = Job::State::Running;
  lock.unlock();
  cropFile(*job);
  lock.lock();
  job->state = Job::State::Done;
  changed_.notify_all();
  return true;
}

bool CropAhead::makeRoom(Job& job, int64_t bytes) {
  Lock lock(mutex_);
  if (heldBytes_ + bytes > kBytesAhead) return false;
  heldBytes_ += bytes;
  job.heldBytes = bytes;
  return true;
}

void CropAhead::cropFile(Job& job) {
  try {
    InputFile input;
    if (!input.open(job.name) || !makeRoom(job, input.size())) return;
    job.file.resize(static_cast<size_t>(input.size()));
    if (input.readFromStart(job.file.data(), job.file.size()) != job.file.size()) return;
    // A PNG file is converted by the run, with the palette in force then.
    if (hasPngSignature(job.file.data(), job.file.size())) return;
    std::ostringstream printed;
    Console console{printed, quietLevel_};
    if (!autoCrop(job.name, job.file.data(), job.file.size(), false, console, job.crop.result)) return;
    job.crop.lines = printed.str();
    job.usable = true;
  } catch (const std::exception&) {
    job.usable = false;  // out of memory, most likely: the run tries again itself
  }
}

bool machineHasCoresToSpare() { return std::thread::hardware_concurrency() > 1; }

}  // namespace celbind
