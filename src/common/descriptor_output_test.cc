/*
 * Checks the descriptor buffer through a real std::ostream, once against a device that refuses
 * writes and once against a pipe.
 */
#include "common/descriptor_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace celbind {
namespace {

// The reason is the failed write's, even when later calls change errno.
TEST(DescriptorBufferTest, RemembersWhyTheFirstWriteFailed) {
  // On Linux /dev/full opens normally but fails every write with ENOSPC, so the failure shows at
  // the flush.
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  {
    DescriptorBuffer buffer(fd);
    std::ostream out(&buffer);
    out << "a line\n";
    EXPECT_TRUE(out.good()) << "nothing reaches the file before a flush";
    out.flush();
    EXPECT_FALSE(out.good());
    errno = ENOENT;
    EXPECT_EQ(outputFailureReason(out), ENOSPC);
  }
  close(fd);
}

TEST(DescriptorBufferTest, PassesEveryByteOn) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  {
    DescriptorBuffer buffer(fds[1]);
    std::ostream out(&buffer);
    // 20000 bytes against a buffer of 8192, so overflow has to drain it midway. Nothing reads
    // until later, so the pipe must hold them all.
    for (int i = 0; i < 2000; ++i) out << "0123456789";  // past the buffer's size
    out.flush();
    EXPECT_TRUE(out.good());
    EXPECT_EQ(buffer.failure(), 0);
  }
  // The read loop sees the end only once the write end is closed.
  close(fds[1]);
  std::string read;
  char piece[4096];
  ssize_t n;
  while ((n = ::read(fds[0], piece, sizeof piece)) > 0) read.append(piece, static_cast<size_t>(n));
  close(fds[0]);
  ASSERT_EQ(read.size(), 20000u);
  EXPECT_EQ(read.substr(19990), "0123456789");
}

}  // namespace
}  // namespace celbind
