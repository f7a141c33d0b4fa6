/*
 * Compresses bytes handed over in pieces into one zlib stream, appending the output to the
 * caller's vector. Both add and finish set zlib's input and leave the loop to run; a fault in
 * either is remembered and makes later calls return false at once. The caller adds every piece
 * first, then finishes once.
 */
#include "common/deflate_stream.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace celbind {

namespace {

constexpr size_t kOutputStep = size_t{256} << 10;

}  // namespace

struct DeflateStream::State {
  z_stream z{};
  bool started = false;
  bool failed = false;
};

DeflateStream::DeflateStream() : state_(new State) {
  state_->started = deflateInit(&state_->z, Z_BEST_SPEED) == Z_OK;
  state_->failed = !state_->started;
}

DeflateStream::~DeflateStream() {
  // deflateEnd may only follow a deflateInit that succeeded, hence `started` beside `failed`.
  if (state_->started) deflateEnd(&state_->z);
}

// Runs zlib until it has taken all its input (and with Z_FINISH, ended the
// stream), growing `out` a step at a time.
bool DeflateStream::run(int flush, std::vector<uint8_t>& out) {
  z_stream& z = state_->z;
  for (;;) {
    const size_t before = out.size();
    out.resize(before + kOutputStep);
    z.next_out = out.data() + before;
    z.avail_out = static_cast<uInt>(kOutputStep);
    const int status = deflate(&z, flush);
    // Cuts the vector back to what zlib really wrote; avail_out is the room left over.
    out.resize(before + (kOutputStep - z.avail_out));
    if (status == Z_STREAM_END) return true;
    if (status != Z_OK && status != Z_BUF_ERROR) return false;
    // Compressed bytes may still wait inside zlib here; a later call brings them out. With
    // Z_FINISH only Z_STREAM_END ends the loop well.
    if (flush == Z_NO_FLUSH && z.avail_in == 0) return true;
  }
}

bool DeflateStream::add(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out) {
  if (state_->failed) return false;
  // avail_in is a uInt, often narrower than size_t, so longer input goes in steps.
  constexpr size_t kLargestStep = std::numeric_limits<uInt>::max();
  while (length > 0) {
    const size_t step = std::min(length, kLargestStep);
    state_->z.next_in = const_cast<Bytef*>(bytes);
    state_->z.avail_in = static_cast<uInt>(step);
    if (!run(Z_NO_FLUSH, out)) return !(state_->failed = true);
    bytes += step;
    length -= step;
  }
  return true;
}

bool DeflateStream::finish(std::vector<uint8_t>& out) {
  if (state_->failed) return false;
  state_->z.next_in = nullptr;
  state_->z.avail_in = 0;
  if (!run(Z_FINISH, out)) return !(state_->failed = true);
  return true;
}

}  // namespace celbind
