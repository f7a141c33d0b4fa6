#ifndef CELBIND_STUDIO_STATE_BOARD_H_
#define CELBIND_STUDIO_STATE_BOARD_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace celbind {

// What every open page is told: the studio's state as one JSON text, its
// version, and the last good archive. The build thread publishes; each
// page's event stream waits for a version newer than the one it sent last
// and sends the states after it in turn, of the last kKeptStates: a page
// that is slow to read holds back nobody and makes nothing pile up (it
// skips to the oldest kept), and one that reads at all is told the last
// states of a build, its progress among them, however late its thread
// woke.
class StateBoard {
 public:
  struct Seen {
    uint64_t version = 0;
    std::string json;
  };

  void publish(const std::string& json);
  void publishArchive(std::shared_ptr<const std::vector<uint8_t>> archive);
  std::shared_ptr<const std::vector<uint8_t>> archive() const;
  Seen current() const;
  // Waits until a version after `after` is published (true, in `seen`: the
  // first kept after `after`), `milliseconds` pass or the board stops
  // (false).
  bool waitAfter(uint64_t after, Seen& seen, int milliseconds);
  void stop();
  bool stopped() const;

  // Event streams open at once are bounded: false when `most` are open.
  bool openStream(int most);
  void closeStream();

 private:
  static constexpr size_t kKeptStates = 16;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Seen> kept_;  // the newest last
  std::shared_ptr<const std::vector<uint8_t>> archive_;
  bool stopped_ = false;
  int streams_ = 0;
};

}  // namespace celbind

#endif  // CELBIND_STUDIO_STATE_BOARD_H_
