#ifndef CELBIND_COMMON_DESCRIPTOR_OUTPUT_H_
#define CELBIND_COMMON_DESCRIPTOR_OUTPUT_H_

// Standard output as a stream that remembers why a write failed: the
// reason must be told as the system gave it, and anything the program does
// after the failure (opening files, say) may change errno before the
// failure is noticed.

#include <ostream>
#include <streambuf>

namespace celbind {

class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override { sync(); }

  // The errno of the first write that failed, 0 while none has.
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();

  int fd_;
  int failure_ = 0;
  char buffer_[8192];
};

// Why writing to `out` failed: the recorded reason when it writes through a
// DescriptorBuffer, otherwise the current errno (EIO when that is 0).
int outputFailureReason(const std::ostream& out);

}  // namespace celbind

#endif  // CELBIND_COMMON_DESCRIPTOR_OUTPUT_H_
