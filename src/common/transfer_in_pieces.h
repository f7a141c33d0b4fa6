#ifndef CELBIND_COMMON_TRANSFER_IN_PIECES_H_
#define CELBIND_COMMON_TRANSFER_IN_PIECES_H_

#include <cstddef>
#include <cstdint>

namespace celbind {

// The loop of a read or write that the system may do in pieces. `step(done)`
// moves the next piece, the first `done` bytes being moved already, and
// returns its byte count, 0 at the end of the file, or -1 on an error with
// errno set. Returns the count moved, short only at the end of the file, or
// -1 on an error even after some bytes moved: a failing disk must be
// reported with its cause, never taken for a shorter file.
template <typename Step>
int64_t transferInPieces(size_t length, Step step) {
  size_t done = 0;
  while (done < length) {
    const int64_t moved = step(done);
    if (moved < 0) return -1;
    if (moved == 0) break;
    done += static_cast<size_t>(moved);
  }
  return static_cast<int64_t>(done);
}

}  // namespace celbind

#endif  // CELBIND_COMMON_TRANSFER_IN_PIECES_H_
