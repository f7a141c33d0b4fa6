#include "artin/sprite_sheet_data.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include <cmath>
#include <unordered_set>

#include "common/format.h"
#include "image/pcx_check.h"

namespace celbind {

namespace {

using Json = nlohmann::ordered_json;

// An empty field stands for the root: "meta" and "frameTags" give "meta.frameTags", while "" and
// "frames" give "frames" alone.
std::string join(const std::string& field, const char* key) {
  return field.empty() ? key : field + "." + key;
}

// Reads fields, keeping the first fault: once there is one, every read
// gives a neutral value and the fault stays the one reported.
class FieldReader {
 public:
  explicit FieldReader(const std::string& file) : file_(file) {}

  bool failed() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }

  // The text put together here is never empty, so fault_ also serves as the failed flag.
  void refuse(const std::string& field, const std::string& problem) {
    if (fault_.empty()) fault_ = file_ + ": " + (field.empty() ? "" : field + ": ") + problem;
  }

  // Null means an earlier fault, a fault found here, or an optional key that is absent; a caller
  // that must tell them apart asks failed(). An object that is not one is refused even when the
  // key is optional. The pointer leads into the parsed tree and lasts no longer than it.
  const Json* member(const Json& object, const std::string& field, const char* key, bool required) {
    if (failed()) return nullptr;
    if (!object.is_object()) {
      refuse(field, "not an object");
      return nullptr;
    }
    const auto found = object.find(key);
    if (found != object.end()) return &*found;
    if (required) refuse(join(field, key), "missing");
    return nullptr;
  }

  int32_t whole(const Json& object, const std::string& field, const char* key, int64_t least, int64_t most) {
    const Json* value = member(object, field, key, true);
    if (value == nullptr) return 0;
    const std::string at = join(field, key);
    if (!value->is_number()) {
      refuse(at, "not a number");
      return 0;
    }
    // A whole number written with a point or an exponent (32.0, 1e3) is
    // still whole, and one past 64 bits is read as such: only a fraction is
    // not a whole number.
    if (value->is_number_float()) {
      const double real = value->get<double>();
      if (!std::isfinite(real) || std::floor(real) != real) {
        refuse(at, "not a whole number");
        return 0;
      }
      if (real < static_cast<double>(least) || real > static_cast<double>(most)) return outOfRange(at, *value, least, most);
      return static_cast<int32_t>(real);
    }
    const bool negative = value->is_number_unsigned() ? false : value->get<int64_t>() < 0;
    const int64_t number = negative ? value->get<int64_t>()
                                    : static_cast<int64_t>(std::min<uint64_t>(value->get<uint64_t>(), INT64_MAX));
    if (number < least || number > most) return outOfRange(at, *value, least, most);
    return static_cast<int32_t>(number);
  }

  int32_t outOfRange(const std::string& at, const Json& value, int64_t least, int64_t most) {
    refuse(at, format("%s is out of range (%lld to %lld)", value.dump().c_str(), static_cast<long long>(least),
                      static_cast<long long>(most)));
    return 0;
  }

  // A number that may have a fraction; 0 when it is not a number.
  double number(const Json& object, const std::string& field, const char* key) {
    const Json* value = member(object, field, key, true);
    if (value == nullptr) return 0;
    if (!value->is_number()) {
      refuse(join(field, key), "not a number");
      return 0;
    }
    return value->get<double>();
  }

  bool flag(const Json& object, const std::string& field, const char* key) {
    const Json* value = member(object, field, key, false);
    if (value == nullptr) return false;
    if (!value->is_boolean()) {
      refuse(join(field, key), "not true or false");
      return false;
    }
    return value->get<bool>();
  }

  std::string text(const Json& object, const std::string& field, const char* key) {
    const Json* value = member(object, field, key, true);
    if (value == nullptr) return "";
    if (!value->is_string()) {
      refuse(join(field, key), "not a string");
      return "";
    }
    return value->get<std::string>();
  }

  // Without `withPlace` x and y stay 0 and are not asked for, as for sourceSize, which has only w
  // and h.
  SheetRect rect(const Json& object, const std::string& field, const char* key, bool withPlace) {
    SheetRect r;
    const Json* value = member(object, field, key, true);
    if (value == nullptr) return r;
    const std::string at = join(field, key);
    if (withPlace) {
      r.x = whole(*value, at, "x", 0, kMaxPcxSide);
      r.y = whole(*value, at, "y", 0, kMaxPcxSide);
    }
    r.w = whole(*value, at, "w", 1, kMaxPcxSide);
    r.h = whole(*value, at, "h", 1, kMaxPcxSide);
    return r;
  }

 private:
  std::string file_;
  std::string fault_;
};

std::string quotedKey(const std::string& key) { return Json(key).dump(); }

// The axes an answer script takes.
constexpr int32_t kLeastAxis = -32768;
constexpr int32_t kMostAxis = 32767;

// A fraction of a canvas side as a point on it, halves rounded up; false
// when it lies beyond what an axis can be.
bool pivotPoint(double fraction, int32_t side, int32_t& point) {
  const double at = std::floor(fraction * side + 0.5);
  if (!(at >= kLeastAxis && at <= kMostAxis)) return false;
  point = static_cast<int32_t>(at);
  return true;
}

// Packers write a frame's pivot as fractions of its canvas.
void readPivot(FieldReader& reader, const Json& entry, SheetFrame& frame) {
  const std::string& at = frame.field;
  const Json* pivot = reader.member(entry, at, "pivot", false);
  if (pivot == nullptr) return;
  const double x = reader.number(*pivot, at + ".pivot", "x");
  const double y = reader.number(*pivot, at + ".pivot", "y");
  if (reader.failed()) return;
  if (!pivotPoint(x, frame.canvasW, frame.pivotX) || !pivotPoint(y, frame.canvasH, frame.pivotY)) {
    reader.refuse(at + ".pivot", format("%g,%g of the %dx%d canvas is beyond the axes from %d to %d", x, y,
                                        frame.canvasW, frame.canvasH, kLeastAxis, kMostAxis));
    return;
  }
  frame.hasPivot = true;
}

void readFrame(FieldReader& reader, const Json& entry, SheetFrame& frame, int32_t sheetW, int32_t sheetH) {
  const std::string& at = frame.field;
  frame.frame = reader.rect(entry, at, "frame", true);
  frame.rotated = reader.flag(entry, at, "rotated");
  const bool trimmed = reader.flag(entry, at, "trimmed");
  if (reader.failed()) return;
  const int32_t sheetSpanW = frame.rotated ? frame.frame.h : frame.frame.w;
  const int32_t sheetSpanH = frame.rotated ? frame.frame.w : frame.frame.h;
  if (int64_t{frame.frame.x} + sheetSpanW > sheetW || int64_t{frame.frame.y} + sheetSpanH > sheetH) {
    reader.refuse(at + ".frame", format("%d,%d %dx%d lies outside the %dx%d sheet", frame.frame.x, frame.frame.y,
                                        sheetSpanW, sheetSpanH, sheetW, sheetH));
    return;
  }
  const bool placed = trimmed || reader.member(entry, at, "spriteSourceSize", false) != nullptr;
  if (placed) {
    frame.placed = reader.rect(entry, at, "spriteSourceSize", true);
    const SheetRect canvas = reader.rect(entry, at, "sourceSize", false);
    frame.canvasW = canvas.w;
    frame.canvasH = canvas.h;
  } else {
    frame.placed = {0, 0, frame.frame.w, frame.frame.h};
    frame.canvasW = frame.frame.w;
    frame.canvasH = frame.frame.h;
  }
  if (reader.member(entry, at, "duration", false) != nullptr) {
    frame.duration = reader.whole(entry, at, "duration", 0, kMaxFrameMs);
  }
  if (reader.failed()) return;
  readPivot(reader, entry, frame);
  if (reader.failed()) return;
  if (int64_t{frame.canvasW} * frame.canvasH > kMaxPcxPixels) {
    reader.refuse(at + ".sourceSize", format("%dx%d is over the frame limits", frame.canvasW, frame.canvasH));
  } else if (frame.placed.w != frame.frame.w || frame.placed.h != frame.frame.h) {
    reader.refuse(at + ".spriteSourceSize", format("%dx%d is not the frame's size %dx%d", frame.placed.w,
                                                   frame.placed.h, frame.frame.w, frame.frame.h));
  } else if (int64_t{frame.placed.x} + frame.placed.w > frame.canvasW ||
             int64_t{frame.placed.y} + frame.placed.h > frame.canvasH) {
    reader.refuse(at + ".spriteSourceSize", format("%d,%d %dx%d lies outside the %dx%d canvas", frame.placed.x,
                                                   frame.placed.y, frame.placed.w, frame.placed.h, frame.canvasW,
                                                   frame.canvasH));
  }
}

void readFrames(FieldReader& reader, const Json& frames, int32_t sheetW, int32_t sheetH, SheetData& data) {
  if (!frames.is_object() && !frames.is_array()) {
    reader.refuse("frames", "neither an object nor a list");
    return;
  }
  if (frames.size() > kMaxSheetFrames) {
    reader.refuse("frames", format("more than %zu frames", kMaxSheetFrames));
    return;
  }
  size_t number = 0;
  int64_t canvasPixels = 0;
  for (auto entry = frames.begin(); entry != frames.end() && !reader.failed(); ++entry, ++number) {
    SheetFrame frame;
    if (frames.is_object()) {
      frame.name = entry.key();
      frame.field = "frames." + quotedKey(entry.key());
    } else {
      frame.field = format("frames[%zu]", number);
      frame.name = reader.text(*entry, frame.field, "filename");
    }
    readFrame(reader, *entry, frame, sheetW, sheetH);
    canvasPixels += int64_t{frame.canvasW} * frame.canvasH;
    if (canvasPixels > kMaxSheetCanvasPixels) {
      reader.refuse("frames", format("canvases of more than %lld pixels in all", static_cast<long long>(kMaxSheetCanvasPixels)));
    }
    data.frames.push_back(std::move(frame));
  }
}

// The data name the sheet they were made for: its size must be this sheet's.
void readSheetNaming(FieldReader& reader, const Json& meta, int32_t sheetW, int32_t sheetH, SheetData& data) {
  if (reader.member(meta, "meta", "size", false) != nullptr) {
    const SheetRect size = reader.rect(meta, "meta", "size", false);
    if (!reader.failed() && (size.w != sheetW || size.h != sheetH)) {
      reader.refuse("meta.size", format("%dx%d is not the sheet's size %dx%d", size.w, size.h, sheetW, sheetH));
    }
  }
  if (reader.member(meta, "meta", "image", false) != nullptr) data.image = reader.text(meta, "meta", "image");
}

void readTags(FieldReader& reader, const Json& meta, SheetData& data) {
  const Json* tags = reader.member(meta, "meta", "frameTags", false);
  if (tags == nullptr) return;
  if (!tags->is_array()) return reader.refuse("meta.frameTags", "not a list");
  const int64_t last = static_cast<int64_t>(data.frames.size()) - 1;
  for (size_t i = 0; i < tags->size() && !reader.failed(); ++i) {
    const std::string at = format("meta.frameTags[%zu]", i);
    SheetTag tag;
    tag.name = reader.text((*tags)[i], at, "name");
    tag.from = reader.whole((*tags)[i], at, "from", 0, last);
    tag.to = reader.whole((*tags)[i], at, "to", tag.from, last);
    if (reader.member((*tags)[i], at, "direction", false) != nullptr) {
      const std::string direction = reader.text((*tags)[i], at, "direction");
      if (!reader.failed() && !readPlayDirection(direction, tag.direction)) {
        reader.refuse(at + ".direction",
                      Json(direction).dump() + " is not forward, reverse, pingpong or pingpong_reverse");
      }
    }
    data.tags.push_back(tag);
  }
}

void readSlices(FieldReader& reader, const Json& meta, SheetData& data) {
  const Json* slices = reader.member(meta, "meta", "slices", false);
  if (slices == nullptr) return;
  if (!slices->is_array()) return reader.refuse("meta.slices", "not a list");
  const int64_t last = static_cast<int64_t>(data.frames.size()) - 1;
  for (size_t s = 0; s < slices->size() && !reader.failed(); ++s) {
    const std::string at = format("meta.slices[%zu]", s);
    const Json* keys = reader.member((*slices)[s], at, "keys", true);
    if (keys == nullptr) break;
    if (!keys->is_array()) return reader.refuse(at + ".keys", "not a list");
    std::vector<SheetPivot> pivots;
    for (size_t k = 0; k < keys->size() && !reader.failed(); ++k) {
      const std::string keyAt = format("%s.keys[%zu]", at.c_str(), k);
      const Json& key = (*keys)[k];
      SheetPivot pivot;
      pivot.from = reader.whole(key, keyAt, "frame", 0, last);
      // Bounds are read before the pivot is looked for, so bad bounds are refused even on a key
      // that has no pivot and adds nothing to the list.
      const SheetRect bounds = reader.rect(key, keyAt, "bounds", true);
      const Json* point = reader.member(key, keyAt, "pivot", false);
      if (point == nullptr) continue;
      // The far edge is allowed: bounds at x 10 with w 16 and a pivot x of 16 give 26.
      pivot.x = bounds.x + reader.whole(*point, keyAt + ".pivot", "x", 0, bounds.w);
      pivot.y = bounds.y + reader.whole(*point, keyAt + ".pivot", "y", 0, bounds.h);
      pivots.push_back(pivot);
    }
    // A slice without pivots still adds an empty list, which keeps slicePivots in step with the
    // slice numbers.
    data.slicePivots.push_back(std::move(pivots));
  }
}

// The keys of every object as the parser meets them: a key given twice in
// one object is refused, as the parsed value would keep only one of them
// (a frame of the hash form lost without a word). Each object and list is
// named as the lines name fields.
class RepeatedKeys {
 public:
  void see(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        levels_.push_back({event == Json::parse_event_t::object_start, childField(), {}, "", 0});
        break;
      case Json::parse_event_t::key: {
        Level& level = levels_.back();
        level.lastKey = parsed.get<std::string>();
        if (!level.keys.insert(level.lastKey).second && repeated_.empty()) repeated_ = childField();
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        levels_.pop_back();
        counted();
        break;
      case Json::parse_event_t::value:
        counted();
        break;
    }
  }
  // The first key given twice, as a field ("frames.\"a\""); "" for none.
  const std::string& repeated() const { return repeated_; }

 private:
  struct Level {
    bool object;
    std::string field;
    std::unordered_set<std::string> keys;
    std::string lastKey;
    size_t index;
  };

  // The field of the value that comes next: the last key's, or the list's next item.
  std::string childField() const {
    if (levels_.empty()) return "";
    const Level& level = levels_.back();
    if (!level.object) return format("%s[%zu]", level.field.c_str(), level.index);
    // A frame's name, like any key not a plain word, is quoted.
    const bool plain = level.field != "frames" && !level.lastKey.empty() &&
                       level.lastKey.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") ==
                           std::string::npos;
    return join(level.field, (plain ? level.lastKey : quotedKey(level.lastKey)).c_str());
  }

  void counted() {
    if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
  }

  std::vector<Level> levels_;
  std::string repeated_;
};

}  // namespace

std::string parseSheetData(const std::string& name, const std::string& text, int32_t sheetW, int32_t sheetH,
                           SheetData& data) {
  data = SheetData{};
  bool tooDeep = false;
  RepeatedKeys keys;
  Json::parser_callback_t watch = [&tooDeep, &keys](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth > kMaxSheetDataDepth) tooDeep = true;
    if (!tooDeep) keys.see(event, parsed);
    return !tooDeep;
  };
  const Json root = Json::parse(text, watch, /*allow_exceptions=*/false);
  if (tooDeep) return format("%s: nested more than %d deep", name.c_str(), kMaxSheetDataDepth);
  if (root.is_discarded()) return name + ": not JSON";
  if (!keys.repeated().empty()) return name + ": " + keys.repeated() + ": given twice";
  FieldReader reader(name);
  const Json* frames = reader.member(root, "", "frames", true);
  if (frames == nullptr) return reader.fault();
  // Data made for another sheet are named as such before any frame is
  // found outside this one.
  const Json* meta = reader.member(root, "", "meta", false);
  if (meta != nullptr) readSheetNaming(reader, *meta, sheetW, sheetH, data);
  readFrames(reader, *frames, sheetW, sheetH, data);
  if (meta != nullptr) {
    readTags(reader, *meta, data);
    readSlices(reader, *meta, data);
  }
  return reader.fault();
}

}  // namespace celbind
