/*
 * Turns the arguments into one ParsedCommandLine in a single pass, where -c, -f and -p each set a
 * flag of their own while -q and -s write the same field, so the later of those two wins.
 */
#include "driver/run_options.h"

namespace celbind {

const char kUsageText[] =
    "\nUsage: celbind [-c] [-f] [-p] [-q]\n"
    "Options: c - automatically crop images and adjust axes\n"
    "         f - eliminate duplicate files\n"
    "         p - eliminate duplicate successive palettes\n"
    "         s - summary mode (displays only summary and errors)\n"
    "         q - quiet mode (except errors)\n"
    "\n"
    "Use -c -f -p to generate the smallest file.\n"
    "\n";

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  RunOptions& options = parsed.options;
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] != '-') continue;
    // A lone "-" has no second character and gives '\0', which matches no case and ends as
    // InvalidOption.
    char option = arg.size() > 1 ? arg[1] : '\0';
    switch (option) {
      case 'c': options.crop = true; break;
      case 'f': options.dedupFiles = true; break;
      case 'p': options.dedupPalettes = true; break;
      case 'q': options.quietLevel = 1; break;
      case 's': options.quietLevel = 2; break;
      case 'h':
      case '?':
        parsed.outcome = ParseOutcome::ShowUsage;
        // Options taken before this point stay in the result: -q -h returns ShowUsage with
        // quietLevel 1.
        return parsed;
      default:
        parsed.outcome = ParseOutcome::InvalidOption;
        parsed.invalidOption = option;
        return parsed;
    }
  }
  return parsed;
}

}  // namespace celbind
