#include "studio/state_board.h"

#include <chrono>
#include <utility>

namespace celbind {

void StateBoard::publish(const std::string& json) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint64_t version = kept_.empty() ? 1 : kept_.back().version + 1;
    kept_.push_back({version, json});
    if (kept_.size() > kKeptStates) kept_.pop_front();
  }
  changed_.notify_all();
}

void StateBoard::publishArchive(std::shared_ptr<const std::vector<uint8_t>> archive) {
  std::lock_guard<std::mutex> lock(mutex_);
  archive_ = std::move(archive);
}

std::shared_ptr<const std::vector<uint8_t>> StateBoard::archive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return archive_;
}

StateBoard::Seen StateBoard::current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return kept_.empty() ? Seen{} : kept_.back();
}

bool StateBoard::waitAfter(uint64_t after, Seen& seen, int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  const auto newer = [&] { return !kept_.empty() && kept_.back().version > after; };
  changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return stopped_ || newer(); });
  if (stopped_ || !newer()) return false;
  for (const Seen& state : kept_) {
    if (state.version > after) {
      seen = state;
      break;
    }
  }
  return true;
}

void StateBoard::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}

bool StateBoard::stopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

bool StateBoard::openStream(int most) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stopped_ || streams_ >= most) return false;
  ++streams_;
  return true;
}

void StateBoard::closeStream() {
  std::lock_guard<std::mutex> lock(mutex_);
  --streams_;
}

}  // namespace celbind
