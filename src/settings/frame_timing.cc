#include "settings/frame_timing.h"

#include "common/format.h"
#include "settings/frame_name.h"
#include "settings/settings_lines.h"

namespace celbind {

namespace {

constexpr const char* kDirectionNames[] = {"forward", "reverse", "pingpong", "pingpong_reverse"};

constexpr char kShape[] = "not FRAME,MS nor GROUP,IMAGE,MS nor GROUP,*,MS,DIRECTION";
constexpr char kTime[] = "a time is a whole number of milliseconds from 1 to 655350";
constexpr char kNumber[] = "a group or image number is from -32768 to 32767";
constexpr char kDirection[] = "a group plays forward, reverse, pingpong or pingpong_reverse";

bool looksNumeric(const std::string& text) {
  size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  if (at == text.size()) return false;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
  }
  return true;
}

// A GROUP field: a number when it is written as one, otherwise a name.
std::string readGroupField(const std::string& text, TimingRow& row) {
  if (text.empty()) return kShape;
  if (!looksNumeric(text)) {
    row.action = text;
    return "";
  }
  int64_t group = 0;
  if (!readSettingNumber(text, -32768, 32767, group)) return kNumber;
  row.group = static_cast<int16_t>(group);
  return "";
}

std::string readTime(const std::string& text, bool mayBeEmpty, TimingRow& row) {
  if (text.empty() && mayBeEmpty) return "";
  int64_t ms = 0;
  if (!readSettingNumber(text, 1, kMaxFrameMs, ms)) return kTime;
  row.ms = static_cast<int32_t>(ms);
  return "";
}

std::string readRow(const std::vector<std::string>& fields, TimingRow& row) {
  if (fields.size() == 2) {
    if (fields[0].empty()) return kShape;
    row.kind = TimingRowKind::Frame;
    row.frame = fields[0];
    return readTime(fields[1], false, row);
  }
  if (fields.size() != 3 && fields.size() != 4) return kShape;
  const bool wholeGroup = fields[1] == "*";
  if (fields.size() == 4 && !wholeGroup) return kShape;
  std::string fault = readGroupField(fields[0], row);
  if (!fault.empty()) return fault;
  if (wholeGroup) {
    row.kind = TimingRowKind::Group;
  } else {
    int64_t image = 0;
    if (!looksNumeric(fields[1])) return kShape;
    if (!readSettingNumber(fields[1], -32768, 32767, image)) return kNumber;
    row.kind = TimingRowKind::Sprite;
    row.image = static_cast<int16_t>(image);
  }
  fault = readTime(fields[2], fields.size() == 4, row);
  if (!fault.empty() || fields.size() == 3) return fault;
  row.hasDirection = readPlayDirection(fields[3], row.direction);
  return row.hasDirection ? "" : kDirection;
}

bool sameKey(const TimingRow& a, const TimingRow& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == TimingRowKind::Frame) return a.frame == b.frame;
  return a.action == b.action && (!a.action.empty() || a.group == b.group) &&
         (a.kind == TimingRowKind::Group || a.image == b.image);
}

const char* twiceWords(TimingRowKind kind) {
  switch (kind) {
    case TimingRowKind::Frame: return "frame given twice";
    case TimingRowKind::Sprite: return "sprite given twice";
    case TimingRowKind::Group: return "group given twice";
  }
  return "";
}

// The sprite or group a row gives a time: `group`, and `image` for a frame
// or a sprite.
std::string numbersOf(const FrameTiming& timing, const TimingRow& row, const GroupNames* names, int16_t& group,
                      int16_t& image) {
  std::string action = row.action;
  image = row.image;
  if (row.kind == TimingRowKind::Frame) {
    const FrameName name = parseFrameName(row.frame);
    if (name.image > 32767) {
      return format("%s:%lld: the image number of %s does not fit 16 bits", timing.fileName.c_str(),
                    static_cast<long long>(row.line), row.frame.c_str());
    }
    action = name.action;
    image = static_cast<int16_t>(name.image);
  } else if (action.empty()) {
    group = row.group;
    return "";
  }
  const GroupName* entry = names != nullptr ? names->named(action) : nullptr;
  if (entry != nullptr) {
    group = entry->group;
    return "";
  }
  const std::string of = row.kind == TimingRowKind::Frame ? " of " + row.frame : "";
  if (names == nullptr) {
    return format("%s:%lld: no groups file gives the action \"%s\"%s a group", timing.fileName.c_str(),
                  static_cast<long long>(row.line), action.c_str(), of.c_str());
  }
  return format("%s:%lld: %s gives no group for the action \"%s\"%s", timing.fileName.c_str(),
                static_cast<long long>(row.line), names->fileName.c_str(), action.c_str(), of.c_str());
}

}  // namespace

const char* playDirectionName(PlayDirection direction) { return kDirectionNames[static_cast<int>(direction)]; }

bool readPlayDirection(const std::string& text, PlayDirection& direction) {
  for (int i = 0; i < 4; ++i) {
    if (text == kDirectionNames[i]) {
      direction = static_cast<PlayDirection>(i);
      return true;
    }
  }
  return false;
}

std::string readFrameTiming(const std::string& fileName, const std::string& text, FrameTiming& timing) {
  timing = FrameTiming{};
  timing.fileName = fileName;
  return readSettingLines(fileName, text, [&](const std::string& line, int64_t number) -> std::string {
    TimingRow row;
    row.line = number;
    const std::string fault = readRow(settingFields(line), row);
    if (!fault.empty()) return fault;
    for (const TimingRow& earlier : timing.rows) {
      if (sameKey(earlier, row)) return twiceWords(row.kind);
    }
    timing.rows.push_back(std::move(row));
    return "";
  });
}

std::string readFrameTimingFile(const std::string& fileName, FrameTiming& timing) {
  std::string text;
  const std::string fault = readSettingsFile(fileName, text);
  if (!fault.empty()) return fault;
  return readFrameTiming(fileName, text, timing);
}

std::string timingRowText(const TimingRow& row) {
  const std::string ms = row.ms > 0 ? std::to_string(row.ms) : "";
  if (row.kind == TimingRowKind::Frame) return row.frame + "," + ms;
  const std::string group = row.action.empty() ? std::to_string(row.group) : row.action;
  if (row.kind == TimingRowKind::Sprite) return group + "," + std::to_string(row.image) + "," + ms;
  return group + ",*," + ms + (row.hasDirection ? std::string(",") + playDirectionName(row.direction) : "");
}

std::string frameTimingText(const FrameTiming& timing) {
  std::string text =
      "# milliseconds a frame shows: FRAME,MS or GROUP,IMAGE,MS; GROUP,*,MS,DIRECTION for every frame of a group\n";
  for (const TimingRow& row : timing.rows) text += timingRowText(row) + "\n";
  return text;
}

int32_t SpriteTiming::msOf(int16_t group, int16_t image, int32_t otherwise) const {
  const auto own = sprites.find({group, image});
  if (own != sprites.end()) return own->second;
  const auto whole = groups.find(group);
  return whole != groups.end() ? whole->second : otherwise;
}

PlayDirection SpriteTiming::directionOf(int16_t group) const {
  const auto found = directions.find(group);
  return found != directions.end() ? found->second : PlayDirection::Forward;
}

std::string resolveFrameTiming(const FrameTiming& timing, const GroupNames* names, SpriteTiming& resolved) {
  resolved = SpriteTiming{};
  std::map<std::pair<int16_t, int16_t>, int64_t> spriteLines;
  std::map<int16_t, int64_t> groupLines;
  for (const TimingRow& row : timing.rows) {
    int16_t group = 0, image = 0;
    const std::string fault = numbersOf(timing, row, names, group, image);
    if (!fault.empty()) return fault;
    const long long line = static_cast<long long>(row.line);
    if (row.kind == TimingRowKind::Group) {
      const auto earlier = groupLines.emplace(group, row.line);
      if (!earlier.second) {
        return format("%s:%lld: group %d was given its row at line %lld", timing.fileName.c_str(), line, group,
                      static_cast<long long>(earlier.first->second));
      }
      if (row.ms > 0) resolved.groups[group] = row.ms;
      if (row.hasDirection) resolved.directions[group] = row.direction;
      continue;
    }
    const auto earlier = spriteLines.emplace(std::make_pair(group, image), row.line);
    if (!earlier.second) {
      return format("%s:%lld: group %d image %d was given its time at line %lld", timing.fileName.c_str(), line,
                    group, image, static_cast<long long>(earlier.first->second));
    }
    resolved.sprites[{group, image}] = row.ms;
  }
  return "";
}

std::vector<size_t> playOrder(size_t count, PlayDirection direction) {
  std::vector<size_t> order;
  const bool backwards = direction == PlayDirection::Reverse || direction == PlayDirection::PingpongReverse;
  for (size_t i = 0; i < count; ++i) order.push_back(backwards ? count - 1 - i : i);
  if ((direction == PlayDirection::Pingpong || direction == PlayDirection::PingpongReverse) && count > 2) {
    for (size_t i = count - 2; i > 0; --i) order.push_back(order[i]);
  }
  return order;
}

}  // namespace celbind
