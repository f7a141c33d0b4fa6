#ifndef CELBIND_COMMON_DEFLATE_STREAM_H_
#define CELBIND_COMMON_DEFLATE_STREAM_H_

// Bytes compressed piece by piece into the zlib format (RFC 1950: deflate
// with its two-byte head and Adler-32 check), the format a browser's
// DecompressionStream("deflate") reads. zlib does the work.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace celbind {

class DeflateStream {
 public:
  DeflateStream();
  ~DeflateStream();
  DeflateStream(const DeflateStream&) = delete;
  DeflateStream& operator=(const DeflateStream&) = delete;

  // Compresses `length` more bytes, appending what zlib gives back to
  // `out`. False when zlib reports a fault.
  bool add(const uint8_t* bytes, size_t length, std::vector<uint8_t>& out);
  // Ends the stream: the rest of the compressed bytes and the check.
  bool finish(std::vector<uint8_t>& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
  bool run(int flush, std::vector<uint8_t>& out);
};

}  // namespace celbind

#endif  // CELBIND_COMMON_DEFLATE_STREAM_H_
