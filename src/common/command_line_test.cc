#include "common/command_line.h"

#include <gtest/gtest.h>

namespace celbind {
namespace {

const CommandSyntax kSheetLine{"sheet", {{"--force", false}, {"--scale", true}}, 2};

TEST(CommandLineTest, TakesFlagsValuesAndNamesInAnyOrder) {
  ParsedCommand parsed;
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

}  // namespace
}  // namespace celbind
