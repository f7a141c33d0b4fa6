#include "archive/archive_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/fatal_error.h"
#include "common/input_file.h"

namespace celbind {
namespace {

std::string fatalLineOf(void (*action)(Archive&), Archive& archive) {
  try {
    action(archive);
  } catch (const FatalError& error) {
    return error.what();
  }
  return "";
}

std::vector<uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(ArchiveWriter, ChainsSpritesAndWritesHeaderLast) {
  char pattern[] = "/tmp/celbind-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string path = std::string(pattern) + "/out.kpx";
  Archive archive;
  createArchive(archive, path);
  EXPECT_EQ(readAll(path), std::vector<uint8_t>(512, 0));
  SpriteSubheader first;
  const uint8_t data[3] = {1, 2, 3};
  appendSprite(archive, first, data, sizeof data);
  EXPECT_EQ(first.nextOffset, 512 + 32 + 3);
  SpriteSubheader linked;
  appendSprite(archive, linked, nullptr, 0);
  EXPECT_EQ(linked.nextOffset, 547 + 32);
  finishArchive(archive, ArchiveHeader{1, 2, PaletteType::Individual});
  std::vector<uint8_t> bytes = readAll(path);
  ASSERT_EQ(bytes.size(), 579u);
  EXPECT_EQ(bytes[0], 'R');
  EXPECT_EQ(bytes[20], 2);
  EXPECT_EQ(bytes[512], 547 & 0xFF);
  EXPECT_EQ(bytes[544], 1);
  EXPECT_EQ(bytes[547], 579 & 0xFF);
  std::filesystem::remove_all(pattern);
}

TEST(ArchiveWriter, FailuresCarryTheirLines) {
  Archive missingDir;
  EXPECT_EQ(fatalLineOf([](Archive& a) { createArchive(a, "/nonexistent-dir/x.kpx"); },
                        missingDir),
            "\nCan't create file: /nonexistent-dir/x.kpx\n");
  Archive full;
  EXPECT_EQ(fatalLineOf([](Archive& a) { createArchive(a, "/dev/full"); }, full),
            "\nWrite error: /dev/full\n");
  abandonArchive(full);
}

std::string createFailure(const std::string& name) {
  Archive archive;
  try {
    createArchive(archive, name);
  } catch (const FatalError& error) {
    EXPECT_EQ(archive.fd, -1);
    return error.what();
  }
  abandonArchive(archive);
  return "";
}

// Names that already exist as something other than a regular file or a
// character device are refused before anything is written, without
// blocking. (A block device is refused the same way; the test makes none,
// since a fault would write to it.)
TEST(ArchiveWriter, RefusesWhatIsNeitherAFileNorACharacterDevice) {
  char pattern[] = "/tmp/celbind-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  std::string socketPath = dir + "/socket";
  int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<struct sockaddr*>(&address), sizeof address), 0);
  std::string fifo = dir + "/fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {socketPath, fifo, dir}) {
    EXPECT_EQ(createFailure(name), "\nCan't create file: " + name + "\n");
  }
  ::close(listener);
  EXPECT_EQ(createFailure("/dev/null"), "");
  std::filesystem::remove_all(dir);
}

TEST(ArchiveWriter, RefusesToPassThe32BitOffsetsBeforeWriting) {
  Archive archive;
  archive.name = "big.kpx";
  archive.fd = -1;  // a sprite that is let through fails as a write error instead
  archive.endOffset = kMaxArchiveLength - 40;
  SpriteSubheader subheader;
  uint8_t data[9] = {};
  try {
    appendSprite(archive, subheader, data, 9);  // would end one byte past the limit
    FAIL() << "expected the archive to be refused";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()), "\nArchive too large: big.kpx\n");
  }
  try {
    appendSprite(archive, subheader, data, 8);  // ends exactly at the limit
    FAIL() << "expected a write error";
  } catch (const FatalError& error) {
    EXPECT_EQ(std::string(error.what()), "\nWrite error: big.kpx\n");
  }
}

// How appendSpriteFrom's bytes travel: copied by the system, refused by
// the system at the first call (an archive open for appending cannot be a
// copy's target) and so copied through memory, or through memory outright.
enum class CopyWay { System, Refused, Memory };

// An archive of one sprite: the file's first storedLength bytes appended
// from the file (its first 100 bytes, or fewer, held in memory), or all
// from memory when `from` is null. The fatal line, if any.
std::string appendOne(const std::string& path, const InputFile* from,
                      const std::vector<uint8_t>& bytes, size_t storedLength, CopyWay way) {
  Archive archive;
  createArchive(archive, path);
  archive.kernelCopy = way != CopyWay::Memory;
  if (way == CopyWay::Refused) ::fcntl(archive.fd, F_SETFL, O_APPEND);
  SpriteSubheader subheader;
  subheader.group = 7;
  try {
    if (from) {
      appendSpriteFrom(archive, subheader, bytes.data(), std::min<size_t>(storedLength, 100),
                       *from, storedLength);
    } else {
      appendSprite(archive, subheader, bytes.data(), storedLength);
    }
  } catch (const FatalError& error) {
    abandonArchive(archive);
    return error.what();
  }
  ::fcntl(archive.fd, F_SETFL, 0);  // the header goes over the placeholder
  finishArchive(archive, ArchiveHeader{1, 1, PaletteType::Individual});
  return "";
}

// Every way writes what the in-memory append writes, for a file that spans
// several chunks of the copy through memory, for its first bytes only (a
// palette left out) and for none; a file shorter than the stored length
// (cut under the run) is a read error every way.
TEST(ArchiveWriter, AppendFromAFileWritesWhatAppendFromMemoryWrites) {
  char pattern[] = "/tmp/celbind-writer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::vector<uint8_t> bytes(150001);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + i / 256);
  {
    std::ofstream(dir + "/sprite.pcx", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  InputFile file;
  ASSERT_TRUE(file.open(dir + "/sprite.pcx"));
  for (CopyWay way : {CopyWay::System, CopyWay::Refused, CopyWay::Memory}) {
    SCOPED_TRACE(static_cast<int>(way));
    for (size_t length : {bytes.size(), bytes.size() - 768, size_t{0}}) {
      ASSERT_EQ(appendOne(dir + "/expected.kpx", nullptr, bytes, length, CopyWay::Memory), "");
      ASSERT_EQ(appendOne(dir + "/copied.kpx", &file, bytes, length, way), "");
      EXPECT_EQ(readAll(dir + "/copied.kpx"), readAll(dir + "/expected.kpx")) << length;
    }
    EXPECT_EQ(appendOne(dir + "/copied.kpx", &file, bytes, bytes.size() + 1, way), "Read error\n\n");
  }
  file.close();  // Windows removes no file that is open
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace celbind
