#ifndef CELBIND_PICTURES_ANIM_COMMAND_H_
#define CELBIND_PICTURES_ANIM_COMMAND_H_

// celbind-inspect anim: a group's sprites as an animated GIF that loops for
// ever, every frame in its exact colours, placed on its axis.

#include <ostream>

#include "common/command_line.h"

namespace celbind {

inline constexpr char kAnimUsage[] =
    "usage: celbind-inspect anim [--force] [--images A-B] [--delay MS] [--timing FILE] [--groups FILE] [--scale N]\n"
    "                            [--palette SPRITE|FILE] ARCHIVE GROUP OUT.gif\n";

// `line` is the parsed command line. Returns the exit status: 0 written, 2
// bad usage, a group or range with no sprite, or a file that cannot be read
// or written.
int runAnim(const ParsedCommand& line, std::ostream& out, std::ostream& err);

}  // namespace celbind

#endif  // CELBIND_PICTURES_ANIM_COMMAND_H_
