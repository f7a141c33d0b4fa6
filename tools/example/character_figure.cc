/*
 * Draws a posed character onto an indexed canvas, with positions given relative to an axis point
 * and y growing downwards. drawCharacter turns the pose into shoulder, hip, hand and ankle points
 * and calls FigurePainter once per body part, from back to front. Arms and legs are worked out as
 * two-part limbs and drawn as strokes, while the head, torso, scarf and boots come from text
 * grids. A part is first drawn on an empty layer and then put on the canvas through paintOutlined.
 */
#include "character_figure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "example_palette.h"

namespace celbind::example {

namespace {

constexpr double kThigh = 7;
constexpr double kShin = 7;
constexpr double kUpperArm = 5;
constexpr double kForearm = 5;
// An ankle at full stretch straight below the hip is at -17 + 14 = -3. The three boot rows start
// one below it and so end at 0, level with the axis point.
constexpr int kHipY = -17;
constexpr int kShoulderY = -26;
constexpr int kTorsoTop = -28;
constexpr int kHeadTop = -39;

// The drawings are kept one text row to a pixel row.
// clang-format off
const std::vector<std::string> kHead = {
    "...hhhhh...",
    ".hhhHHHHh..",
    "hhhHHHHHHh.",
    "hhhhhhhhhh.",
    "hhhhhhhhsh.",
    "hhhhssswes.",
    "hhhSssswess",
    "hhhSssssss.",
    ".hhSssssSs.",
    ".hhhSssss..",
    "..hhSSss...",
    "....SSS....",
};

const std::vector<std::string> kTorso = {
    "..rrrr..",
    ".rrrrrrr",
    "RRrrrrRR",
    "tTTTTLLT",
    "tTTTTTLT",
    "tTTTTTLT",
    "tTTTTTTT",
    "yyyyyyyy",
    "tTTTTTTT",
    "tTTTTTTT",
    "ttTTTTTT",
    "ttttTTTT",
};

// The scarf's loose end behind the neck, three columns left of the torso.
const std::vector<std::string> kScarfEnds[] = {
    {"...", "..r", ".rR", ".R."},
    {"...", "rrr", "RR.", "..."},
    {"r..", ".rr", "..R", "..."},
};

const std::vector<std::string> kBoot = {
    "bbb..",
    "bbbbb",
    "BBBBB",
};

// clang-format on

const std::vector<GridColour> kLegend = {
    {'h', colour::kHair},       {'H', colour::kHairLight}, {'s', colour::kSkin},       {'S', colour::kSkinShade},
    {'w', colour::kEyeWhite},   {'e', colour::kOutline},   {'r', colour::kScarf},      {'R', colour::kScarfShade},
    {'t', colour::kTunicShade}, {'T', colour::kTunic},     {'L', colour::kTunicLight}, {'y', colour::kBelt},
};

// The middle joint of a two-part limb from `root` to `end`: the knee bends
// forward (to the right), the elbow backward. An end out of reach is pulled
// in along the line.
Point middleJoint(Point root, Point end, double upper, double lower, bool forward) {
  const double dx = end.x - root.x, dy = end.y - root.y;
  // The lower bound keeps the divisions below defined when root and end coincide.
  const double distance = std::clamp(std::hypot(dx, dy), 1e-6, upper + lower - 1e-6);
  // By the law of cosines, this is how far along the line from root to end the joint lies, and the
  // next value is how far off that line. With both parts 7 long and the end 10 away, along is 100
  // / 20 = 5 and across is the root of 49 - 25, about 4.9.
  const double along = (upper * upper - lower * lower + distance * distance) / (2 * distance);
  // Rounding, or an end too close for unequal parts, can make the difference slightly or truly
  // negative, and the square root needs it at 0 or above.
  const double across = std::sqrt(std::max(0.0, upper * upper - along * along));
  const double ux = dx / distance, uy = dy / distance;
  // (-uy, ux) points to the right of a limb going down.
  const double side = forward ? 1 : -1;
  return {root.x + along * ux - side * across * uy, root.y + along * uy + side * across * ux};
}

struct Limb {
  Point root, joint, end;
};

Limb solveLimb(Point root, Point end, double upper, double lower, bool forward) {
  const Point joint = middleJoint(root, end, upper, lower, forward);
  // Where the limb could not reach, it ends at full stretch.
  const double dx = end.x - joint.x, dy = end.y - joint.y;
  const double length = std::hypot(dx, dy);
  // The division happens only where length exceeds the positive lower part, so it cannot be by
  // zero.
  const Point reached = length > lower ? Point{joint.x + dx * lower / length, joint.y + dy * lower / length} : end;
  return {root, joint, reached};
}

// Paints one body part per call. The pieces of a part are joined on a layer of their own, so
// paintOutlined gets them as one shape and not stroke by stroke. The canvas is held by reference
// and must outlive the painter.
class FigurePainter {
 public:
  FigurePainter(IndexedCanvas& canvas, int axisX, int axisY) : canvas_(canvas), axisX_(axisX), axisY_(axisY) {}

  // The front flag picks the colours only; which leg covers the other depends on the order of the
  // calls.
  void leg(Point hip, Point ankle, bool front) {
    IndexedCanvas layer = blank();
    const Limb limb = solveLimb(hip, ankle, kThigh, kShin, true);
    const uint8_t cloth = front ? colour::kTrousers : colour::kTrousersShade;
    stroke(layer, limb.root, limb.joint, 1.2, cloth);
    stroke(layer, limb.joint, limb.end, 1.0, cloth);
    // Built per call because the upper's colour depends on the leg, and kLegend has no entry for
    // either letter. The sole uses the shade on both legs.
    const std::vector<GridColour> boot = {{'b', front ? colour::kBoot : colour::kBootShade}, {'B', colour::kBootShade}};
    // Placed from the solved end and not from the requested ankle, so the boot stays attached to
    // the shin. Its five columns run from one left of the ankle to three right of it.
    drawGrid(layer, x(limb.end.x) - 1, y(limb.end.y) + 1, kBoot, boot);
    paintOutlined(canvas_, layer, colour::kOutline);
  }

  void arm(Point shoulder, Point hand, bool front) {
    IndexedCanvas layer = blank();
    const Limb limb = solveLimb(shoulder, hand, kUpperArm, kForearm, false);
    stroke(layer, limb.root, limb.joint, 1.0, front ? colour::kTunic : colour::kTunicShade);
    const uint8_t skin = front ? colour::kSkin : colour::kSkinShade;
    stroke(layer, limb.joint, limb.end, 0.8, skin);
    // A stroke from a point to itself makes the hand, a dot a little wider than the forearm.
    stroke(layer, limb.end, limb.end, 1.0, skin);
    paintOutlined(canvas_, layer, colour::kOutline);
  }

  void grid(int left, int top, const std::vector<std::string>& rows) {
    IndexedCanvas layer = blank();
    drawGrid(layer, axisX_ + left, axisY_ + top, rows, kLegend);
    paintOutlined(canvas_, layer, colour::kOutline);
  }

  // The scarf shape indexes kScarfEnds unchecked, so it must be 0, 1 or 2.
  void torso(int top, int scarfShape) {
    IndexedCanvas layer = blank();
    drawGrid(layer, axisX_ - 4, axisY_ + top, kTorso, kLegend);
    // The scarf end fills columns -7 to -5, right beside the torso's first column at -4, and
    // shares its layer so that the two are outlined together.
    drawGrid(layer, axisX_ - 7, axisY_ + top, kScarfEnds[scarfShape], kLegend);
    paintOutlined(canvas_, layer, colour::kOutline);
  }

 private:
  IndexedCanvas blank() const { return IndexedCanvas(canvas_.width, canvas_.height); }
  // Grids need whole pixels, so the local part is rounded before the axis is added; strokes keep
  // their fractions.
  int x(double local) const { return axisX_ + static_cast<int>(std::lround(local)); }
  int y(double local) const { return axisY_ + static_cast<int>(std::lround(local)); }
  void stroke(IndexedCanvas& layer, Point from, Point to, double radius, uint8_t index) const {
    drawStroke(layer, axisX_ + from.x, axisY_ + from.y, axisX_ + to.x, axisY_ + to.y, radius, index);
  }

  IndexedCanvas& canvas_;
  int axisX_, axisY_;
};

}  // namespace

void drawCharacter(IndexedCanvas& canvas, int axisX, int axisY, const Pose& pose) {
  FigurePainter painter(canvas, axisX, axisY);
  // The drop moves the head, torso, shoulders, hips and hands but not the ankles, so the feet stay
  // where the pose puts them. A drop of 2 brings a hip from -17 to -15, and the leg has to bend to
  // fit.
  const double drop = pose.bodyDrop;
  const Point frontShoulder{1, kShoulderY + drop}, backShoulder{-2, kShoulderY + drop};
  // Back to front: what is drawn later covers what is behind it.
  const Point frontHand{pose.frontHand.x, pose.frontHand.y + drop};
  const Point backHand{pose.backHand.x, pose.backHand.y + drop};
  painter.arm(backShoulder, backHand, false);
  painter.leg({-1, kHipY + drop}, pose.backAnkle, false);
  painter.leg({1, kHipY + drop}, pose.frontAnkle, true);
  // The head's twelve rows end at -28, the row where the torso begins, so the scarf drawn next
  // covers the bottom of the neck.
  painter.grid(-5, kHeadTop + pose.bodyDrop, kHead);
  painter.torso(kTorsoTop + pose.bodyDrop, pose.scarfShape);
  painter.arm(frontShoulder, frontHand, true);
}

}  // namespace celbind::example
