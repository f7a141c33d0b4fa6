/*
 * Turns one table of frames into the bytes of every example file. exampleFiles() walks the table
 * from top to bottom: a frame is drawn by drawFrame() and encoded as a PCX or as a PNG with its
 * palette in another order, or it takes over the bytes of a file made earlier in the same walk.
 * answerScript() then walks the table again and writes each sprite's answers, with a group's notes
 * before its first sprite. The order of the rows therefore matters twice: a copy must come after
 * the frame it copies, and the frames of one group must stand together.
 */
#include "example_set.h"

#include <algorithm>
#include <array>
#include <string>

#include "character_figure.h"
#include "example_palette.h"
#include "indexed_canvas.h"
#include "spark_effect.h"
#include "testing/pcx_codec.h"
#include "testing/png_fixture.h"

namespace celbind::example {

namespace {

// The arguments go to Pose by position, so they must keep the order of its fields: front limb
// before back limb, feet before hands.
Pose pose(int drop, Point frontAnkle, Point backAnkle, Point frontHand, Point backHand, int scarf) {
  return Pose{drop, frontAnkle, backAnkle, frontHand, backHand, scarf};
}

}  // namespace

// The character stands on the axis, between its feet; the spark is centred
// on it. The canvases differ as an artist's would, so the borders -c cuts
// away differ from frame to frame.
const std::vector<ExampleFrame>& exampleFrames() {
  // Each row lists name, group, image, canvas width and height, axis X and Y, spark flag, pose,
  // spark stage, way of saving and copied name. stand.pcx, for one, is 32 by 48 with its axis at
  // (15, 45), which leaves rows 46 and 47 as border under the soles. Rows that draw a spark or are
  // copies carry a default Pose, which drawFrame() does not use.
  static const std::vector<ExampleFrame> kFrames = {
      {"stand.pcx", 0, 0, 32, 48, 15, 45, false, pose(0, {1, -4}, {-3, -4}, {3, -16}, {-2, -16}, 0), 0, Saved::kPcx,
       nullptr},
      // The walk: a contact (front leg ahead), a pass, the other contact, the other pass.
      {"walk1.pcx", 1, 0, 40, 48, 20, 46, false, pose(1, {4, -4}, {-6, -4}, {-3, -17}, {5, -18}, 1), 0, Saved::kPcx,
       nullptr},
      {"walk2.pcx", 1, 1, 40, 48, 20, 46, false, pose(-1, {0, -4}, {-4, -8}, {1, -16}, {-1, -16}, 2), 0, Saved::kPcx,
       nullptr},
      {"walk3.pcx", 1, 2, 40, 48, 20, 46, false, pose(1, {-6, -4}, {4, -4}, {5, -18}, {-3, -17}, 1), 0, Saved::kPcx,
       nullptr},
      {"walk4.pcx", 1, 3, 40, 48, 20, 46, false, pose(-1, {-4, -8}, {0, -4}, {-1, -16}, {1, -16}, 2), 0, Saved::kPcx,
       nullptr},
      // The jump: crouch, rise, fall, and the crouch again on landing.
      {"crouch.pcx", 2, 0, 36, 44, 16, 42, false, pose(6, {3, -4}, {-3, -4}, {-4, -18}, {-5, -19}, 0), 0, Saved::kPcx,
       nullptr},
      {"jump_up.png", 2, 1, 40, 60, 18, 56, false, pose(-2, {2, -8}, {-3, -4}, {-5, -19}, {9, -30}, 2), 0,
       Saved::kPngReordered, nullptr},
      {"jump_fall.pcx", 2, 2, 40, 60, 20, 54, false, pose(-1, {4, -8}, {-3, -4}, {9, -24}, {-8, -23}, 1), 0,
       Saved::kPcx, nullptr},
      {"land.pcx", 2, 3, 36, 44, 16, 42, false, Pose{}, 0, Saved::kPcxCopy, "crouch.pcx"},
      // The hit spark.
      {"spark1.pcx", 10, 0, 24, 24, 12, 12, true, Pose{}, 0, Saved::kPcx, nullptr},
      {"spark2.pcx", 10, 1, 40, 40, 20, 20, true, Pose{}, 1, Saved::kPcx, nullptr},
      {"spark3.pcx", 10, 2, 32, 32, 16, 16, true, Pose{}, 2, Saved::kPcx, nullptr},
  };
  // The table is built on the first call and lives until the program ends, so references to its
  // frames stay valid between calls.
  return kFrames;
}

// A copy is resolved by name and drawn through a recursive call, so its own axis and pose have no
// part in the picture. The recursion ends because the row it names is not a copy itself.
IndexedCanvas drawFrame(const ExampleFrame& frame) {
  if (frame.saved == Saved::kPcxCopy) {
    for (const ExampleFrame& original : exampleFrames()) {
      // Making a std::string of the name compares the text; two plain char pointers would compare
      // addresses.
      if (std::string(original.name) == frame.copyOf) return drawFrame(original);
    }
  }
  IndexedCanvas canvas(frame.width, frame.height);
  if (frame.spark) {
    drawSpark(canvas, frame.axisX, frame.axisY, frame.sparkStage);
  } else {
    drawCharacter(canvas, frame.axisX, frame.axisY, frame.pose);
  }
  return canvas;
}

namespace {

std::vector<uint8_t> savePcx(const IndexedCanvas& canvas) {
  fixture::PcxImage image = fixture::makeImage(canvas.width, canvas.height);
  // The canvas and the image both hold one byte per pixel, row by row, so the buffer can be taken
  // over whole.
  image.pixels = canvas.pixels;
  image.palette = examplePalette();
  return fixture::encodePcx(image);
}

// As a paint program that keeps its colours in its own order would save
// it: the transparent colour stays first, the others come in reverse, and
// every pixel names its colour's new place. Index 0 is marked transparent.
std::vector<uint8_t> savePngReordered(const IndexedCanvas& canvas) {
  const std::array<uint8_t, 768> palette = examplePalette();
  // With 21 colours, index 1 goes to 20 and 20 goes to 1, while 0 stays. As 21 is odd, no other
  // index keeps its place.
  auto newPlace = [](uint8_t index) { return index == 0 ? 0 : kExampleColours - index; };
  fixture::PngFixture png;
  png.width = static_cast<uint32_t>(canvas.width);
  png.height = static_cast<uint32_t>(canvas.height);
  png.bitDepth = 8;
  png.colorType = 3;
  // The PLTE holds just the 21 entries in use, 63 bytes, instead of all 256.
  png.plte.resize(static_cast<size_t>(kExampleColours) * 3);
  for (int index = 0; index < kExampleColours; ++index) {
    const uint8_t* from = &palette[static_cast<size_t>(index) * 3];
    // Colours and pixels must go through the same newPlace(), or the picture would change its
    // colours.
    std::copy(from, from + 3, png.plte.begin() + newPlace(static_cast<uint8_t>(index)) * 3);
  }
  // A tRNS shorter than the palette leaves the remaining entries opaque, so one zero is enough.
  png.trns = {0};
  for (uint8_t pixel : canvas.pixels) png.samples.push_back(static_cast<uint16_t>(newPlace(pixel)));
  return fixture::encodePngFixture(png);
}

// Text that answerScript() inserts when the table reaches a new group. The pieces are joined
// without separators, so a non-empty one must end in a newline.
struct GroupNote {
  int group;
  const char* comment;  // the lines before the group's first sprite
  const char* menu;     // sprite menu lines before its first sprite, or ""
};

const GroupNote kGroupNotes[] = {
    {0,
     "; Group 0: standing. Each sprite is five answers: the file, the group,\n"
     "; the image, then the axis X and Y, here the point on the ground\n"
     "; between the feet.\n",
     ""},
    {1, "; Group 1: the walk, four frames with the axis between the feet.\n", ""},
    {2,
     "; Group 2: the jump. jump_up.png comes from a paint program that saves\n"
     "; PNG, with the same colours in another order; celbind stores it as the\n"
     "; PCX it converts to. land.pcx is crouch.pcx saved again under another\n"
     "; name, so with -f it is linked to it by content.\n",
     ""},
    {10,
     "; Group 10: the hit spark, its axis at the centre. The '#' line opens\n"
     "; the sprite options menu: 1 = palette type, 1 = a palette of its own\n"
     "; (effects are often recoloured). It holds the same colours, so -p\n"
     "; leaves it out again.\n",
     "#\n1\n1\n"},
};

// Writes the archive's answers first, then five lines for each frame: stand.pcx gives "stand.pcx",
// 0, 0, 15 and 45.
std::string answerScript() {
  std::string text =
      "; Example answer script: a small character standing, walking and\n"
      "; jumping, and the spark of a hit, all drawn in one palette.\n"
      "; The archive's name comes first; the '#' line before it opens the\n"
      "; archive options menu: 1 = palette type, then 2 = a shared palette\n"
      "; (every sprite after the first uses the palette before it).\n"
      "#\n1\n2\nexample.kpx\n";
  // No group in the table is -1, so the first frame counts as a new group and gets its notes.
  int lastGroup = -1;
  for (const ExampleFrame& frame : exampleFrames()) {
    if (frame.group != lastGroup) {
      for (const GroupNote& note : kGroupNotes) {
        // The menu lines come after the comment and directly before the sprite's file name.
        if (note.group == frame.group) text += std::string(note.comment) + note.menu;
      }
      lastGroup = frame.group;
    }
    text += std::string(frame.name) + "\n" + std::to_string(frame.group) + "\n" + std::to_string(frame.image) + "\n" +
            std::to_string(frame.axisX) + "\n" + std::to_string(frame.axisY) + "\n";
  }
  return text;
}

}  // namespace

std::vector<ExampleFile> exampleFiles() {
  std::vector<ExampleFile> files;
  for (const ExampleFrame& frame : exampleFrames()) {
    ExampleFile file{frame.name, {}};
    switch (frame.saved) {
      case Saved::kPcx:
        file.bytes = savePcx(drawFrame(frame));
        break;
      case Saved::kPngReordered:
        file.bytes = savePngReordered(drawFrame(frame));
        break;
      case Saved::kPcxCopy:
        // `files` holds the frames already passed, so land.pcx finds crouch.pcx there. Taking its
        // bytes over makes the two files identical without encoding the picture twice.
        for (const ExampleFile& earlier : files) {
          if (earlier.name == frame.copyOf) file.bytes = earlier.bytes;
        }
        break;
    }
    files.push_back(file);
  }
  // The script comes last, after the sprite files it names.
  const std::string script = answerScript();
  files.push_back({"answers.txt", std::vector<uint8_t>(script.begin(), script.end())});
  return files;
}

}  // namespace celbind::example
