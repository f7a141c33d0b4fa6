#ifndef CELBIND_DRIVER_RUN_FIXTURE_H_
#define CELBIND_DRIVER_RUN_FIXTURE_H_

// Test support: whole runs of celbind in a scratch folder that is the
// current folder while the test runs, removed afterwards. Only the tests
// include it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run_frame.h"

namespace celbind::fixture {

class ScratchRun : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/celbind-run-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(scratch_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(scratch_);
  }

  // Runs celbind on the answers of `script`; keeps its status and output.
  void run(const std::vector<std::string>& args, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    status_ = runCelBind(args, in, out);
    printed_ = out.str();
  }
  bool printedLine(const std::string& line) const {
    return printed_.find(line) != std::string::npos;
  }

  int status_ = -1;
  std::string printed_;

 private:
  std::filesystem::path scratch_, previous_;
};

}  // namespace celbind::fixture

#endif  // CELBIND_DRIVER_RUN_FIXTURE_H_
