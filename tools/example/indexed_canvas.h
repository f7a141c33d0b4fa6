#ifndef CELBIND_TOOLS_EXAMPLE_INDEXED_CANVAS_H_
#define CELBIND_TOOLS_EXAMPLE_INDEXED_CANVAS_H_

// A picture of palette indices to draw pixel art on, index 0 being the
// transparent colour, with the few strokes the example's art needs. Every
// shape is drawn into a layer first and then painted onto the canvas with a
// one-pixel outline around it, so a part drawn later stands in front of the
// parts behind it.

#include <cstdint>
#include <string>
#include <vector>

namespace celbind::example {

struct IndexedCanvas {
  IndexedCanvas(int width, int height);

  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major; 0 where nothing is drawn

  // 0 outside the canvas.
  uint8_t at(int x, int y) const;
  // Ignored outside the canvas.
  void set(int x, int y, uint8_t index);
};

// One character of a drawing grid and the palette index it stands for.
struct GridColour {
  char symbol;
  uint8_t index;
};

// Draws a grid of text rows with its top left pixel at (left, top); '.'
// and symbols missing from `legend` leave the pixel as it is.
void drawGrid(IndexedCanvas& layer, int left, int top, const std::vector<std::string>& rows,
              const std::vector<GridColour>& legend);

// A stroke of round ends between two points: every pixel whose centre is
// within `radius` of the segment.
void drawStroke(IndexedCanvas& layer, double x0, double y0, double x1, double y1, double radius, uint8_t index);

// Paints the layer's drawn pixels onto the canvas, and `outline` on every
// undrawn pixel of the layer that touches a drawn one side by side.
void paintOutlined(IndexedCanvas& canvas, const IndexedCanvas& layer, uint8_t outline);

}  // namespace celbind::example

#endif  // CELBIND_TOOLS_EXAMPLE_INDEXED_CANVAS_H_
