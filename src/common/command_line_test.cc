/*
 * Checks the command line parser against small made-up commands and the number parsers against
 * tables of texts. Most tests run rows through one call and compare both the verdict and what was
 * parsed, printing part of the row on a mismatch. Results are compared only for rows that should
 * be taken, since a refused parse may leave its output half filled.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <utility>

namespace celbind {
namespace {

// A flag, an option with a value and exactly two names: moreOperands stays 0, so a third name is
// refused.
const CommandSyntax kSheetLine{"sheet", {{"--force", false}, {"--scale", true}}, 2};

TEST(CommandLineTest, TakesFlagsValuesAndNamesInAnyOrder) {
  ParsedCommand parsed;
  // The first argument is the command's name, which the parser skips; "3" goes to --scale, and the
  // lone "-" counts as the second name.
  ASSERT_TRUE(parseCommandLine(kSheetLine, {"sheet", "a.kpx", "--scale", "3", "-", "--force"}, parsed));
  EXPECT_TRUE(parsed.has("--force"));
  EXPECT_EQ(parsed.value("--scale"), "3");
  EXPECT_EQ(parsed.value("--missing", "x"), "x");
  EXPECT_EQ(parsed.operands, (std::vector<std::string>{"a.kpx", "-"}));
}

TEST(CommandLineTest, RefusesWhatTheCommandDoesNotTake) {
  const std::vector<std::vector<std::string>> refused = {
      {"sheet", "a.kpx"},                          // a name missing
      {"sheet", "a.kpx", "b.png", "c"},            // a name too many
      {"sheet", "a.kpx", "b.png", "--csv"},        // another command's option
      {"sheet", "a.kpx", "b.png", "--scale"},      // a value missing
  };
  for (const auto& args : refused) {
    ParsedCommand parsed;
    EXPECT_FALSE(parseCommandLine(kSheetLine, args, parsed)) << args.back();
  }
}

// With a least of 2 and kAnyNumberMore beyond it, one name is too few and four are fine, a flag
// between them not counting.
TEST(CommandLineTest, ACommandMayTakeAtLeastSoManyNames) {
  const CommandSyntax unifyLine{"unify", {{"--force", false}}, 2, kAnyNumberMore};
  ParsedCommand parsed;
  EXPECT_FALSE(parseCommandLine(unifyLine, {"unify", "out"}, parsed));
  ASSERT_TRUE(parseCommandLine(unifyLine, {"unify", "a", "--force", "b", "c", "out"}, parsed));
  EXPECT_EQ(parsed.operands, (std::vector<std::string>{"a", "b", "c", "out"}));
}

// One name required and one more allowed, so 0 and 3 names fail. In the third row "t.csv" is the
// value of --set and leaves two names.
TEST(CommandLineTest, TakesFromTheLeastToTheMostNames) {
  const CommandSyntax axesLine{"axes", {{"--set", true}}, 1, 1};
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"axes"}, false},
      {{"axes", "a.kpx"}, true},
      {{"axes", "--set", "t.csv", "a.kpx", "b.kpx"}, true},
      {{"axes", "a.kpx", "b.kpx", "c.kpx"}, false},
  };
  for (const auto& [args, taken] : cases) {
    ParsedCommand parsed;
    EXPECT_EQ(parseCommandLine(axesLine, args, parsed), taken) << args.size();
  }
}

// Only the first "--" is dropped as the end mark; a second one, as in the third row, is a name
// like any other.
TEST(CommandLineTest, NegativeNumbersAreNamesAndDoubleDashEndsTheOptions) {
  const struct {
    std::vector<std::string> args;
    bool force;
    std::vector<std::string> names;
  } cases[] = {
      {{"sheet", "-1", "-32768"}, false, {"-1", "-32768"}},
      {{"sheet", "--force", "--", "-x", "--scale"}, true, {"-x", "--scale"}},
      {{"sheet", "--", "--force", "--"}, false, {"--force", "--"}},
      {{"sheet", "--scale", "--", "a", "b"}, false, {"a", "b"}},  // a value, not the end mark
  };
  for (const auto& c : cases) {
    ParsedCommand parsed;
    // ASSERT rather than EXPECT, because the checks below read what the parse filled in.
    ASSERT_TRUE(parseCommandLine(kSheetLine, c.args, parsed)) << c.args[1];
    EXPECT_EQ(parsed.has("--force"), c.force);
    EXPECT_EQ(parsed.operands, c.names);
  }
  ParsedCommand parsed;
  // "-x" is refused here though the rows above take it after "--": its place decides, not its
  // spelling.
  EXPECT_FALSE(parseCommandLine(kSheetLine, {"sheet", "-x", "a"}, parsed));
  // The index of "--" itself, so "--help" at 3 lies beyond the options; the next line gets 2 as
  // the size, there being no mark.
  EXPECT_EQ(endOfOptions({"sheet", "a", "--", "--help"}), 2u);
  EXPECT_EQ(endOfOptions({"sheet", "a"}), 2u);
}

// Both ends of the 16-bit range and the first number past each; "-0" comes out as plain 0.
TEST(CommandLineTest, SignedNumbersWithinTheirBounds) {
  const struct {
    const char* text;
    bool taken;
    int64_t value;
  } cases[] = {
      {"-32768", true, -32768}, {"32767", true, 32767}, {"-0", true, 0},  {"-32769", false, 0},
      {"32768", false, 0},      {"-", false, 0},        {"--1", false, 0}, {"+1", false, 0},
  };
  for (const auto& c : cases) {
    int64_t value = 99;
    EXPECT_EQ(parseSignedNumber(c.text, -32768, 32767, value), c.taken) << c.text;
    if (c.taken) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// "08" is decimal 8, not a faulty octal, and 1000000000 fails by its ten digits before any limit
// is compared.
TEST(CommandLineTest, WholeNumbersAreDigitsOnlyWithinTheirLimit) {
  const struct {
    const char* text;
    int64_t limit;
    bool taken;
    int64_t value;
  } cases[] = {
      {"0", 8, true, 0},          {"08", 8, true, 8},           {"9", 8, false, 0},
      {"", 8, false, 0},          {"-1", 8, false, 0},          {"+1", 8, false, 0},
      {"1 ", 8, false, 0},        {"1e3", 9999, false, 0},      {"655350", 655350, true, 655350},
      {"999999999", 999999999, true, 999999999}, {"1000000000", 999999999, false, 0},
  };
  for (const auto& c : cases) {
    int64_t value = -1;
    EXPECT_EQ(parseWholeNumber(c.text, c.limit, value), c.taken) << c.text;
    if (c.taken) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
}  // namespace celbind
