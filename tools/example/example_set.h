#ifndef CELBIND_TOOLS_EXAMPLE_EXAMPLE_SET_H_
#define CELBIND_TOOLS_EXAMPLE_EXAMPLE_SET_H_

// Everything in examples/ that is made rather than built: the sprites of
// the character and its hit spark, and the answer script that binds them.
// The axes in the script come from the same table as the drawings, so the
// two cannot drift apart.

#include <cstdint>
#include <string>
#include <vector>

#include "character_figure.h"
#include "indexed_canvas.h"

namespace celbind::example {

// How a frame's file is saved.
enum class Saved { kPcx, kPngReordered, kPcxCopy };

// One sprite of the example: its file, its place in the archive, and what
// is drawn on a canvas of its size.
struct ExampleFrame {
  const char* name;
  int group, image;
  int width, height;  // the canvas, borders included
  int axisX, axisY;
  bool spark;  // else the character
  Pose pose;
  int sparkStage;
  Saved saved;
  const char* copyOf;  // for kPcxCopy: the frame whose file is saved again
};

// In the order the answer script names them.
const std::vector<ExampleFrame>& exampleFrames();

// The frame's picture in the example's palette; for a copy, the picture of
// the frame it copies.
IndexedCanvas drawFrame(const ExampleFrame& frame);

struct ExampleFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// The sprite files (PCX, and one PNG) and answers.txt, in the order the
// script names them; the same bytes on every run.
std::vector<ExampleFile> exampleFiles();

}  // namespace celbind::example

#endif  // CELBIND_TOOLS_EXAMPLE_EXAMPLE_SET_H_
