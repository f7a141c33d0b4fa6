#include "studio/page_axes.h"

#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "common/format.h"

namespace celbind {

namespace {

bool parseNumber(const std::string& field, long& value) {
  if (field.empty()) return false;
  size_t used = 0;
  try {
    value = std::stol(field, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == field.size();
}

// "group,image,x,y", or with the stored image's width and height after
// them (both given or both empty), as the page saves them.
bool parseRow(const std::string& line, long values[4]) {
  std::vector<std::string> fields;
  std::istringstream each(line);
  std::string field;
  while (std::getline(each, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  if (fields.size() != 4 && fields.size() != 6) return false;
  for (int i = 0; i < 4; ++i) {
    if (!parseNumber(fields[static_cast<size_t>(i)], values[i])) return false;
  }
  if (fields.size() == 4 || (fields[4].empty() && fields[5].empty())) return true;
  long size = 0;
  return parseNumber(fields[4], size) && parseNumber(fields[5], size);
}

}  // namespace

std::string folderAxesFromPage(const std::string& pageCsv, const std::vector<BuiltSprite>& sprites,
                               std::string& axesFile) {
  std::map<std::pair<long, long>, size_t> byNumbers;
  for (size_t i = 0; i < sprites.size(); ++i) byNumbers[{sprites[i].group, sprites[i].image}] = i;
  std::vector<std::pair<long, long>> frameAxes;
  for (const BuiltSprite& sprite : sprites) frameAxes.emplace_back(sprite.answerX, sprite.answerY);
  std::istringstream in(pageCsv);
  std::string line;
  long number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || (number == 1 && (line == "group,image,x,y" || line == "group,image,x,y,width,height"))) {
      continue;
    }
    long row[4];
    if (!parseRow(line, row) || row[2] < -32768 || row[2] > 32767 || row[3] < -32768 || row[3] > 32767) {
      return format("line %ld: not group,image,x,y: %s", number, line.c_str());
    }
    const auto found = byNumbers.find({row[0], row[1]});
    if (found == byNumbers.end()) return format("line %ld: no sprite of group %ld image %ld", number, row[0], row[1]);
    const BuiltSprite& sprite = sprites[found->second];
    // The crop moved the stored axis by what it cut; the frame's axis is
    // the stored one moved back.
    frameAxes[found->second] = {row[2] + (sprite.answerX - sprite.storedX), row[3] + (sprite.answerY - sprite.storedY)};
  }
  axesFile = "name,x,y\n";
  for (size_t i = 0; i < sprites.size(); ++i) {
    const auto [x, y] = frameAxes[i];
    if (x == sprites[i].ruleX && y == sprites[i].ruleY) continue;
    axesFile += format("%s,%ld,%ld\n", sprites[i].frame.c_str(), x, y);
  }
  return "";
}

}  // namespace celbind
