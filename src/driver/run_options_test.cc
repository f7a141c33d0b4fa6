/*
 * Runs parseCommandLine over a table of argument lists and compares every field of the result, so
 * a flag set by mistake fails just as a missed one does.
 */
#include "driver/run_options.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

TEST(RunOptions, ArgumentsAreTakenInOrderByTheirSecondCharacter) {
  struct Case {
    // "-cfp" sets crop alone, since f and p lie past the second character, and "file.kpx" is
    // skipped for want of a dash.
    std::vector<std::string> args;
    ParseOutcome outcome;
    // For the lone "-" this is '\0', the same as when no option was refused, so there only the
    // outcome tells the two apart.
    char invalid;
    bool crop, dedupFiles, dedupPalettes;
    int quietLevel;
  } cases[] = {
      {{}, ParseOutcome::Run, 0, false, false, false, 0},
      {{"-cfp", "file.kpx"}, ParseOutcome::Run, 0, true, false, false, 0},
      {{"-c", "-f", "-p", "-c"}, ParseOutcome::Run, 0, true, true, true, 0},
      {{"-q", "-s"}, ParseOutcome::Run, 0, false, false, false, 2},
      {{"-s", "-q"}, ParseOutcome::Run, 0, false, false, false, 1},
      {{"-q", "-h", "-x"}, ParseOutcome::ShowUsage, 0, false, false, false, 1},
      {{"-?"}, ParseOutcome::ShowUsage, 0, false, false, false, 0},
      {{"-x", "-h"}, ParseOutcome::InvalidOption, 'x', false, false, false, 0},
      {{"-C"}, ParseOutcome::InvalidOption, 'C', false, false, false, 0},
      {{"--"}, ParseOutcome::InvalidOption, '-', false, false, false, 0},
      {{"-"}, ParseOutcome::InvalidOption, '\0', false, false, false, 0},
  };
  for (const Case& c : cases) {
    ParsedCommandLine parsed = parseCommandLine(c.args);
    // EXPECT lets the loop go on after a failure, so each message must name its row.
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(parsed.outcome, c.outcome) << label;
    EXPECT_EQ(parsed.invalidOption, c.invalid) << label;
    EXPECT_EQ(parsed.options.crop, c.crop) << label;
    EXPECT_EQ(parsed.options.dedupFiles, c.dedupFiles) << label;
    EXPECT_EQ(parsed.options.dedupPalettes, c.dedupPalettes) << label;
    EXPECT_EQ(parsed.options.quietLevel, c.quietLevel) << label;
  }
}

}  // namespace
}  // namespace celbind
