#include "artin/sliced_settings.h"

#include <map>

#include "settings/frame_name.h"

namespace celbind {

namespace {

bool looksNumeric(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Each frame's action, the actions in the order they first appear.
std::vector<std::string> actionsOf(const std::vector<std::string>& names, std::vector<std::string>& order) {
  std::vector<std::string> actions;
  for (const std::string& name : names) {
    actions.push_back(parseFrameName(name).action);
    bool seen = false;
    for (const std::string& action : order) seen = seen || action == actions.back();
    if (!seen) order.push_back(actions.back());
  }
  return actions;
}

}  // namespace

std::string slicedGroups(const std::vector<std::string>& names, GroupNames& groups) {
  groups = GroupNames{};
  std::vector<std::string> order;
  actionsOf(names, order);
  for (size_t i = 0; i < order.size(); ++i) {
    if (!groupNameReadsBack(order[i])) {
      for (const std::string& name : names) {
        if (parseFrameName(name).action == order[i]) {
          groups.entries.clear();
          return name + " names no action";
        }
      }
    }
    groups.entries.push_back({order[i], static_cast<int16_t>(i), 0});
  }
  return "";
}

FrameTiming slicedTiming(const SheetData& data, const std::vector<std::string>& names) {
  std::vector<std::string> order;
  const std::vector<std::string> actions = actionsOf(names, order);
  std::map<std::string, PlayDirection> directions;
  for (const SheetTag& tag : data.tags) {
    directions.emplace(actions[static_cast<size_t>(tag.from)], tag.direction);
  }
  FrameTiming timing;
  for (size_t g = 0; g < order.size(); ++g) {
    std::vector<size_t> members;
    for (size_t f = 0; f < names.size(); ++f) {
      if (actions[f] == order[g]) members.push_back(f);
    }
    // A group no groups file can name has rows for its frames only.
    const bool nameable = groupNameReadsBack(order[g]);
    const int32_t first = data.frames[members[0]].duration;
    bool shared = nameable && first > 0;
    for (const size_t f : members) shared = shared && data.frames[f].duration == first;
    TimingRow row;
    row.kind = TimingRowKind::Group;
    // A name written as a number would read as a group number: such a group
    // is given by the number its groups file gives it.
    if (looksNumeric(order[g])) {
      row.group = static_cast<int16_t>(g);
    } else {
      row.action = order[g];
    }
    const auto direction = directions.find(order[g]);
    row.hasDirection = nameable && direction != directions.end() && direction->second != PlayDirection::Forward;
    if (row.hasDirection) row.direction = direction->second;
    if (shared) row.ms = first;
    if (row.ms > 0 || row.hasDirection) timing.rows.push_back(row);
    if (shared) continue;
    for (const size_t f : members) {
      if (data.frames[f].duration <= 0) continue;
      TimingRow own;
      own.frame = names[f];
      own.ms = data.frames[f].duration;
      timing.rows.push_back(own);
    }
  }
  return timing;
}

}  // namespace celbind
