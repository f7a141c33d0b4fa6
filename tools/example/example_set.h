#ifndef CELBIND_TOOLS_EXAMPLE_EXAMPLE_SET_H_
#define CELBIND_TOOLS_EXAMPLE_EXAMPLE_SET_H_

// Everything in examples/ that is made rather than built: the sprites of
// the character and its hit spark, and the answer script that binds them.
// The axes in the script come from the same table as the drawings, so the
// two cannot drift apart.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind::example {

struct ExampleFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The sprite files (PCX, and one PNG) and answers.txt, in the order the
// script names them. Empty names never occur; the bytes are the same on
// every run and every system.
std::vector<ExampleFile> exampleFiles();

}  // namespace celbind::example

#endif  // CELBIND_TOOLS_EXAMPLE_EXAMPLE_SET_H_
