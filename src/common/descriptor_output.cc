/*
 * Buffers a stream's bytes and writes them to a descriptor when the buffer fills or is flushed,
 * keeping the errno of the first failed write.
 */
#include "common/descriptor_output.h"

#include <unistd.h>

#include <cerrno>

namespace celbind {

bool DescriptorBuffer::drain() {
  const char* from = pbase();
  // A write may take only part of the bytes, so the loop goes on from where it stopped; once
  // failure_ is set nothing more is written.
  while (from < pptr() && failure_ == 0) {
    const ssize_t n = ::write(fd_, from, static_cast<size_t>(pptr() - from));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure_ = n < 0 ? errno : EIO;
      break;
    }
    from += n;
  }
  setp(buffer_, buffer_ + sizeof buffer_);
  return failure_ == 0;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() { return drain() ? 0 : -1; }

int outputFailureReason(const std::ostream& out) {
  if (const auto* buffer = dynamic_cast<const DescriptorBuffer*>(out.rdbuf())) {
    if (buffer->failure() != 0) return buffer->failure();
  }
  return errno != 0 ? errno : EIO;
}

}  // namespace celbind
