#include "linking/stored_file_watch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/platform_files.h"

namespace celbind {
namespace {

// Every spelling of a stored file's name that the system takes is watched:
// once its folders are watched, the file counts as there without an open,
// so -f does not open every stored file again for each new sprite. On
// Windows that means backslashes, drives and mixed separators too.
TEST(StoredFileWatch, NamesInEverySpellingTheSystemTakesAreWatched) {
  char pattern[] = "/tmp/celbind-watch-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::filesystem::create_directory(dir + "/frames");
  std::ofstream(dir + "/frames/f.pcx") << "x";
  std::vector<std::string> names = {dir + "/frames/f.pcx"};
  if (isFolderSeparator('\\')) {
    const std::string full = std::filesystem::absolute(dir).u8string();  // with its drive
    std::string back = full;
    for (char& c : back) c = c == '/' ? '\\' : c;
    std::string forward = full;
    for (char& c : forward) c = c == '\\' ? '/' : c;
    names.push_back(back + "\\frames\\f.pcx");
    names.push_back(forward + "/frames/f.pcx");
    names.push_back(back + "\\frames/f.pcx");
    names.push_back(back.substr(2) + "\\frames\\f.pcx");  // rooted on the current drive
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    StoredFileWatch watch;
    const uint32_t first = watch.add(name, false);
    ASSERT_NE(first, StoredFileWatch::kNever);
    watch.drain();
    // Opened again once its folders are watched: from then on it is known.
    const uint32_t mark = watch.opened(name, first, false);
    watch.drain();
    EXPECT_TRUE(watch.verified(mark));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace celbind
