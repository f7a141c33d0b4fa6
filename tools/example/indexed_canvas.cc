/*
 * Implements drawing on a grid of palette indices, where 0 means undrawn. Shapes are set into a
 * layer by drawGrid() or drawStroke(), and paintOutlined() then merges that layer into the canvas.
 * All reads and writes go through at() and set(), whose bounds checks let the drawing code run
 * over the edges without clipping for itself.
 */
#include "indexed_canvas.h"

#include <algorithm>
#include <cmath>

namespace celbind::example {

// The sides are widened before they are multiplied, so the product is not formed in int. Neither
// may be negative.
IndexedCanvas::IndexedCanvas(int width, int height)
    : width(width), height(height), pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}

uint8_t IndexedCanvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

void IndexedCanvas::set(int x, int y, uint8_t index) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = index;
}

void drawGrid(IndexedCanvas& layer, int left, int top, const std::vector<std::string>& rows,
              const std::vector<GridColour>& legend) {
  for (size_t row = 0; row < rows.size(); ++row) {
    for (size_t column = 0; column < rows[row].size(); ++column) {
      const char symbol = rows[row][column];
      // The first legend entry with the symbol wins; later duplicates have no effect.
      for (const GridColour& colour : legend) {
        if (colour.symbol != symbol) continue;
        layer.set(left + static_cast<int>(column), top + static_cast<int>(row), colour.index);
        break;
      }
    }
  }
}

namespace {

double distanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double lengthSquared = dx * dx + dy * dy;
  // t is the place of the nearest point along the line, 0 at the start and 1 at the end; clamping
  // it gives the round ends. A segment of no length takes t = 0, which turns a stroke into a dot.
  double t = lengthSquared > 0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

}  // namespace

void drawStroke(IndexedCanvas& layer, double x0, double y0, double x1, double y1, double radius, uint8_t index) {
  // Only the box around the stroke, widened by the radius, is tested; set() drops what lies
  // outside the layer.
  const int left = static_cast<int>(std::floor(std::min(x0, x1) - radius));
  const int right = static_cast<int>(std::ceil(std::max(x0, x1) + radius));
  const int top = static_cast<int>(std::floor(std::min(y0, y1) - radius));
  const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + radius));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      // A hair over the radius, so a stroke on a half-pixel line is even.
      if (distanceToSegment(x, y, x0, y0, x1, y1) <= radius + 1e-9) layer.set(x, y, index);
    }
  }
}

void paintOutlined(IndexedCanvas& canvas, const IndexedCanvas& layer, uint8_t outline) {
  for (int y = 0; y < layer.height; ++y) {
    for (int x = 0; x < layer.width; ++x) {
      // Neighbours are looked up in the layer, not the canvas, so the outline follows this shape
      // alone and covers earlier parts beneath it.
      if (layer.at(x, y) != 0) {
        canvas.set(x, y, layer.at(x, y));
      } else if (layer.at(x - 1, y) != 0 || layer.at(x + 1, y) != 0 || layer.at(x, y - 1) != 0 ||
                 layer.at(x, y + 1) != 0) {
        canvas.set(x, y, outline);
      }
    }
  }
}

}  // namespace celbind::example
