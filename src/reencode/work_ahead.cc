#include "reencode/work_ahead.h"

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

// Files prepared at once, made or under way. Real art mixes backgrounds with
// small sprites: with fewer, one thread waits for a background while the
// other has run out of sprites to crop.
constexpr size_t kJobsAhead = 8;

}  // namespace

struct WorkAhead::Job {
  enum class State { Waiting, Running, Done };
  enum class Made { Nothing, Crop, Png };
  explicit Job(std::string fileName) : name(std::move(fileName)) {}

  std::string name;
  State state = State::Waiting;
  Made made = Made::Nothing;  // what succeeded
  int64_t heldBytes = 0;      // its share of the bytes held ahead
  std::vector<uint8_t> file;
  AheadCrop crop;
  IndexedPng png;
};

// The budget counts each file's bytes, a PNG decoder's working memory while
// it decodes and the pixels it leaves (a crop's result is no larger than its
// file, give or take). A file that does not fit is left to the run.
WorkAhead::WorkAhead(int quietLevel, bool crop, WorkAheadLimits limits)
    : quietLevel_(quietLevel), crop_(crop), limits_(limits) {
  // Started before the second thread, which then only uses it.
  startImageLibrary();
  worker_ = std::thread([this] { work(); });
}

WorkAhead::~WorkAhead() {
  {
    Lock lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void WorkAhead::expect(const std::vector<std::string>& names) {
  Lock lock(mutex_);
  if (memoryRanShort_) return;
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

bool WorkAhead::expects(const std::string& name) {
  Lock lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(),
                     [&name](const std::shared_ptr<Job>& job) { return job->name == name; });
}

bool WorkAhead::take(const std::string& name, const uint8_t* file, size_t length, AheadCrop& crop) {
  std::shared_ptr<Job> job = takeDone(name, file, length);
  if (!job || job->made != Job::Made::Crop) return false;
  crop = std::move(job->crop);
  return true;
}

bool WorkAhead::take(const std::string& name, const uint8_t* file, size_t length, IndexedPng& png) {
  std::shared_ptr<Job> job = takeDone(name, file, length);
  if (!job || job->made != Job::Made::Png) return false;
  png = std::move(job->png);
  return true;
}

void WorkAhead::stopForMemory() {
  Lock lock(mutex_);
  memoryRanShort_ = true;
  dropEverything(lock);
}

std::shared_ptr<WorkAhead::Job> WorkAhead::takeDone(const std::string& name, const uint8_t* file,
                                                    size_t length) {
  Lock lock(mutex_);
  auto found = std::find_if(jobs_.begin(), jobs_.end(),
                            [&name](const std::shared_ptr<Job>& job) { return job->name == name; });
  if (found == jobs_.end()) return nullptr;
  std::shared_ptr<Job> job = *found;
  while (job->state != Job::State::Done) {
    if (job->state == Job::State::Waiting) {
      runJob(*job, lock);  // not started: this thread does it now, as without help
    } else if (!runWaitingJob(lock)) {
      changed_.wait(lock);
    }
  }
  if (memoryRanShort_) {
    dropEverything(lock);
    return nullptr;  // the run does the work itself, as with nothing prepared
  }
  jobs_.erase(std::find(jobs_.begin(), jobs_.end(), job));
  heldBytes_ -= job->heldBytes;
  lock.unlock();
  if (job->made == Job::Made::Nothing || job->file.size() != length ||
      (length != 0 && std::memcmp(job->file.data(), file, length) != 0)) {
    return nullptr;  // failed, or the file changed since: the run does it again
  }
  return job;
}

void WorkAhead::work() {
  Lock lock(mutex_);
  while (!stopping_) {
    if (!runWaitingJob(lock)) changed_.wait(lock);
  }
}

bool WorkAhead::runWaitingJob(Lock& lock) {
  auto waiting = std::find_if(jobs_.begin(), jobs_.end(), [](const std::shared_ptr<Job>& job) {
    return job->state == Job::State::Waiting;
  });
  if (waiting == jobs_.end()) return false;
  std::shared_ptr<Job> job = *waiting;  // kept alive while the list may drop it
  runJob(*job, lock);
  return true;
}

void WorkAhead::runJob(Job& job, Lock& lock) {
  job.state = Job::State::Running;
  lock.unlock();
  prepare(job);
  lock.lock();
  job.state = Job::State::Done;
  changed_.notify_all();
}

void WorkAhead::dropEverything(Lock& lock) {
  auto underWay = [this] {
    return std::any_of(jobs_.begin(), jobs_.end(),
                       [](const std::shared_ptr<Job>& job) { return job->state == Job::State::Running; });
  };
  while (underWay()) changed_.wait(lock);
  std::deque<std::shared_ptr<Job>> dropped;
  dropped.swap(jobs_);
  heldBytes_ = 0;
  lock.unlock();
  dropped.clear();  // freed outside the lock
  lock.lock();
}

bool WorkAhead::makeRoom(Job& job, int64_t bytes) {
  if (bytes > limits_.systemShortAbove) throw std::bad_alloc();
  Lock lock(mutex_);
  if (memoryRanShort_ || heldBytes_ + bytes > limits_.bytesAhead) return false;
  heldBytes_ += bytes;
  job.heldBytes += bytes;
  return true;
}

void WorkAhead::giveBack(Job& job, int64_t bytes) {
  Lock lock(mutex_);
  heldBytes_ -= bytes;
  job.heldBytes -= bytes;
}

void WorkAhead::release(Job& job) {
  job.made = Job::Made::Nothing;
  std::vector<uint8_t>().swap(job.file);
  job.png = IndexedPng{};
  job.crop = AheadCrop{};
  giveBack(job, job.heldBytes);
}

// A PNG file's signature and header chunk, which tell what decoding it costs.
constexpr size_t kPngHeadBytes = 33;

void WorkAhead::prepare(Job& job) {
  try {
    InputFile input;
    if (!input.open(job.name)) return;
    // A PNG decoder's own memory is counted, from the file's header, before
    // the file is even read: a file whose decoding does not fit is left
    // alone. Once decoded, only the pixels stay.
    uint8_t head[kPngHeadBytes];
    const size_t headLength = input.readFromStart(head, sizeof head);
    const bool png = hasPngSignature(head, headLength);
    const int64_t decoding = png ? pngDecodingBytes(head, headLength) : 0;
    if (!makeRoom(job, input.size() + decoding)) return;
    job.file.resize(static_cast<size_t>(input.size()));
    if (input.readFromStart(job.file.data(), job.file.size()) != job.file.size() ||
        !std::equal(head, head + headLength, job.file.begin())) {
      return release(job);  // cut short or written again meanwhile: left to the run
    }
    if (png) {
      if (!convertPng(job.file.data(), job.file.size(), job.png).empty()) return release(job);
      giveBack(job, decoding - int64_t{job.png.image.width} * job.png.image.height);
      job.made = Job::Made::Png;
      return;
    }
    if (!crop_) return release(job);
    std::ostringstream printed;
    Console console{printed, quietLevel_};
    if (!autoCrop(job.name, job.file.data(), job.file.size(), false, console, job.crop.result)) {
      return release(job);
    }
    job.crop.lines = printed.str();
    job.made = Job::Made::Crop;
  } catch (const std::bad_alloc&) {
    release(job);
    Lock lock(mutex_);
    memoryRanShort_ = true;  // the run goes on alone
  } catch (const std::exception&) {
    release(job);  // the run tries again itself, and says what went wrong
  }
}

bool machineHasCoresToSpare() { return std::thread::hardware_concurrency() > 1; }

}  // namespace celbind
