#include "script/new_script.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <map>
#include <set>
#include <utility>

#include "common/ascii_case.h"
#include "common/file_identity.h"
#include "common/format.h"
#include "common/output_file.h"
#include "image/pcx_kind.h"
#include "script/frame_folder.h"
#include "script/frame_settings.h"
#include "settings/group_names.h"
#include "settings/settings_lines.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

// The folder's own name: "frames" for "frames/", the current folder's name
// for ".".
std::string folderName(const std::string& folder) {
  // The overload with an error code does not throw: on failure it gives an empty path, and the
  // name falls back to "sprites".
  std::error_code error;
  fs::path path = fs::absolute(fs::u8path(folder), error).lexically_normal();
  // After normalising, "frames/" and "." both end in a separator and so have no file name; the
  // parent path drops that separator. The root folder still has no name after this and also
  // becomes "sprites".
  if (!path.has_filename()) path = path.parent_path();
  std::string name = path.filename().u8string();
  return name.empty() ? "sprites" : name;
}

template <typename Settings>
std::string readSettings(const std::string& fileName, Settings& settings,
                         std::string (*read)(const std::string&, const std::string&, Settings&)) {
  std::string text;
  const std::string fault = readSettingsFile(fileName, text);
  if (!fault.empty()) return fault;
  return read(fileName, text, settings);
}

struct Numbering {
  std::vector<std::pair<std::string, int16_t>> groups;  // in order of first appearance
  std::map<std::string, int16_t> byAction;
  // Names of the groups file whose group no frame reaches (a typo, or an
  // action whose frames are gone), said as warnings.
  std::vector<std::string> unreached;
  // Actions the groups file does not name, numbered after it, said as
  // warnings (where the request lets actions be new).
  std::vector<std::string> newActions;
};

// A name no frame has is a group's further name (the page keeps the
// frames' own action name under a group it renamed) as long as frames go
// in its group; a name whose group no frame reaches is said.
void sayUnreachedNames(const NewScriptRequest& request, const GroupNames& given, Numbering& numbering) {
  std::set<int16_t> reached;
  for (const auto& [action, group] : numbering.groups) reached.insert(group);
  for (const GroupName& entry : given.entries) {
    if (reached.count(entry.group) != 0) continue;
    numbering.unreached.push_back(format("%s:%lld: no frame is of the action \"%s\" or in its group %d",
                                         request.groupsFile.c_str(), static_cast<long long>(entry.line),
                                         entry.name.c_str(), entry.group));
  }
}

std::string numberGroups(const NewScriptRequest& request, const std::vector<Frame>& frames,
                         Numbering& numbering) {
  GroupNames given;
  if (!request.groupsFile.empty()) {
    std::string fault = readGroupNamesFile(request.groupsFile, given);
    if (!fault.empty()) return fault;
  }
  // An action the file does not name, where actions may be new: the
  // numbers after the highest the file gives, in the frames' order.
  int next = 0;
  for (const GroupName& entry : given.entries) next = std::max(next, entry.group + 1);
  std::string refusals;
  for (const Frame& frame : frames) {
    const std::string& action = frame.name.action;
    if (numbering.byAction.count(action) != 0) continue;
    int16_t group = static_cast<int16_t>(numbering.groups.size());
    if (!request.groupsFile.empty()) {
      const GroupName* found = given.named(action);
      if (found != nullptr) {
        group = found->group;
      } else {
        const std::string said = format("%s gives no group for the action \"%s\" of %s", request.groupsFile.c_str(),
                                        action.c_str(), frame.path.c_str());
        if (!request.actionsMayBeNew || next > INT16_MAX) {
          refusals += (refusals.empty() ? "" : "\n") + said;
          continue;
        }
        group = static_cast<int16_t>(next++);
        numbering.newActions.push_back(format("%s: group %d until the file names it", said.c_str(), group));
      }
    }
    numbering.byAction[action] = group;
    numbering.groups.emplace_back(action, group);
  }
  if (!refusals.empty()) return refusals;
  if (!request.groupsFile.empty()) sayUnreachedNames(request, given, numbering);
  return "";
}

// Every sprite must differ from the others in its group or its image.
std::string refuseRepeats(const std::vector<Frame>& frames, const AnswerScript& script) {
  std::map<std::pair<int, int>, size_t> seen;
  for (size_t i = 0; i < frames.size(); ++i) {
    const SpriteAnswers& sprite = script.sprites[i];
    // Besides refusing the number, this makes the narrowing of image numbers to int16_t in
    // placeAxes lossless.
    if (sprite.image > 32767) {
      return format("%s: image number %d does not fit 16 bits", frames[i].path.c_str(),
                    sprite.image);
    }
    // emplace leaves an existing entry alone, so on a repeat `earlier.first` still holds the index
    // of the first frame with these numbers. For example, walk1.pcx and walk01.pcx both come to
    // image 1 of one group.
    auto earlier = seen.emplace(std::make_pair(sprite.group, sprite.image), i);
    if (!earlier.second) {
      return format("%s and %s have the same group %d and image %d",
                    frames[earlier.first->second].path.c_str(), frames[i].path.c_str(),
                    sprite.group, sprite.image);
    }
  }
  return "";
}

// A given axis in the frame's own numbers. A row that gives the size of
// the image it is counted in was read from an archive: counted in a
// cropped image (-c), it is moved by where the crop of the frame's drawn
// pixels begins, the very crop the run makes, so that the run's crop
// brings it back to what the row says. A size that is neither the frame's
// nor its crop's cannot be applied as meant, and refuses the row.
std::string frameAxis(const NewScriptRequest& request, const Frame& frame, const AxisSetting& axis,
                      AxisPoint& point) {
  const FrameShape& shape = frame.shape;
  point = {axis.x, axis.y};
  if (!axis.sized || (axis.width == shape.width && axis.height == shape.height)) return "";
  const CropRect& crop = shape.bounds;
  if (axis.width != crop.width() || axis.height != crop.height()) {
    return format("%s:%lld: the axis is counted in an image of %d x %d, but %s is %d x %d and its drawn "
                  "pixels %d x %d: the frame has changed since the archive was built, or the row is "
                  "another sprite's",
                  request.axesFile.c_str(), static_cast<long long>(axis.line), axis.width, axis.height,
                  frame.path.c_str(), shape.width, shape.height, crop.width(), crop.height());
  }
  point = {axis.x + crop.left, axis.y + crop.top};
  if (point.x > INT16_MAX || point.y > INT16_MAX) {
    return format("%s:%lld: the axis %d,%d of the cropped image is %d,%d in %s, beyond 32767",
                  request.axesFile.c_str(), static_cast<long long>(axis.line), axis.x, axis.y, point.x,
                  point.y, frame.path.c_str());
  }
  return "";
}

// Every line of the axes file that names no frame, in the file's order:
// refused, or when the request lets such lines wait, warned of in `waiting`.
std::string placeAxes(const NewScriptRequest& request, const FrameFolder& folder,
                      AnswerScript& script, std::vector<std::string>& waiting) {
  AxisSettings given;
  if (!request.axesFile.empty()) {
    std::string fault = readSettings(request.axesFile, given, readAxisSettings);
    if (!fault.empty()) return fault;
  }
  std::vector<FrameShape> shapes;
  for (const Frame& frame : folder.frames) shapes.push_back(frame.shape);
  const std::vector<AxisPoint> still = stillAxes(shapes);
  for (size_t i = 0; i < folder.frames.size(); ++i) {
    SpriteAnswers& sprite = script.sprites[i];
    auto byName = given.byName.find(folder.frames[i].fileName);
    auto byNumbers = given.byNumbers.find(
        {static_cast<int16_t>(sprite.group), static_cast<int16_t>(sprite.image)});
    const bool named = byName != given.byName.end();
    const bool numbered = byNumbers != given.byNumbers.end();
    if (named && numbered) {
      return format("%s:%lld: %s has an axis by its name and another at line %lld by its group "
                    "and image",
                    request.axesFile.c_str(), static_cast<long long>(byName->second.line),
                    folder.frames[i].path.c_str(), static_cast<long long>(byNumbers->second.line));
    }
    const AxisSetting* axis = named ? &byName->second : numbered ? &byNumbers->second : nullptr;
    AxisPoint point = still[i];
    if (axis != nullptr) {
      const std::string fault = frameAxis(request, folder.frames[i], *axis, point);
      if (!fault.empty()) return fault;
    }
    sprite.axisX = point.x;
    sprite.axisY = point.y;
    if (named) given.byName.erase(byName);
    if (numbered) given.byNumbers.erase(byNumbers);
  }
  // The lines that gave an axis to no frame, by their line numbers.
  std::map<int64_t, std::string> unused;
  for (const auto& [name, axis] : given.byName) unused[axis.line] = "frame " + name;
  for (const auto& [numbers, axis] : given.byNumbers) {
    unused[axis.line] = format("frame of group %d image %d", numbers.first, numbers.second);
  }
  std::string refusals;
  for (const auto& [line, what] : unused) {
    const std::string said = format("%s:%lld: no %s in %s", request.axesFile.c_str(), static_cast<long long>(line),
                                    what.c_str(), request.folder.c_str());
    if (request.axesMayWait) {
      waiting.push_back(said + ": the line waits for it");
    } else {
      refusals += (refusals.empty() ? "" : "\n") + said;
    }
  }
  return refusals;
}

// A name the run would take for an earlier frame's, as it folds ASCII
// letters to compare names: that frame's sprite answers "don't link this
// file", or it would never be stored.
void keepCaseTwinsApart(const std::vector<Frame>& frames, AnswerScript& script) {
  // Maps each folded path to the first path that had it, so a third twin is also reported against
  // the first. Walk1.pcx and walk1.pcx can both get this far because their actions, Walk and walk,
  // count as different and may have different groups.
  std::map<std::string, std::string> firstByFolded;
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string folded = frames[i].path;
    for (char& c : folded) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    auto earlier = firstByFolded.emplace(folded, frames[i].path);
    if (earlier.second) continue;
    script.sprites[i].dontLinkByName = true;
    script.notes.push_back("not linked by name to " + earlier.first->second +
                           ", a name that differs only by case: " + frames[i].path);
  }
}

// The archive is emptied when the run creates it: it must be none of the frames.
std::string refuseArchiveAmongFrames(const std::string& archiveName, const std::vector<Frame>& frames) {
  // Identities are compared, not name strings, so the archive's name need not be spelled like the
  // frame's path to be matched.
  const FileIdentity archive = identityOfName(archiveName);
  for (const Frame& frame : frames) {
    if (archive.sameFileAs(frame.identity)) {
      return format("the archive %s is the frame %s, which the run would empty", archiveName.c_str(),
                    frame.path.c_str());
    }
  }
  return "";
}

void addNotes(const NewScriptRequest& request, const FrameFolder& folder,
              const Numbering& numbering, AnswerScript& script) {
  script.notes.push_back("answers made by celbind-script new from the frames in " + request.folder);
  script.notes.push_back(request.groupsFile.empty()
                             ? "groups: one for each action, numbered from 0 as they first appear:"
                             : "groups: as " + request.groupsFile + " gives them:");
  for (const auto& [action, group] : numbering.groups) {
    script.notes.push_back(format("  %s %d", action.c_str(), group));
  }
  std::string axes =
      "axes: for each action and canvas size, the centre and bottom row of all its frames' "
      "drawn pixels";
  // substr(6) cuts off the leading "axes: ", which is six characters long; a change to that prefix
  // must change the number too.
  if (!request.axesFile.empty()) axes = "axes: as " + request.axesFile + " gives them; others " + axes.substr(6);
  script.notes.push_back(axes);
  for (const std::string& why : folder.leftOut) script.notes.push_back("left out, " + why);
}

// The caller uses these lines twice, as warnings and as notes in the script.
std::vector<std::string> unshownFrames(const std::vector<Frame>& frames) {
  std::vector<std::string> lines;
  for (const Frame& frame : frames) {
    if (!frame.unshownKind.empty()) lines.push_back(frame.path + " is " + unshownPcxWords(frame.unshownKind));
  }
  return lines;
}

// The groups the script uses as a groups file, beside the frames or
// wherever asked. An existing file is replaced only by the same bytes, so
// names edited in it are never lost to a script made again; the groups
// file the script was made with is the one it used, and stays as it is.
std::string writeUsedGroups(const NewScriptRequest& request, const std::vector<Frame>& frames,
                            const Numbering& numbering, std::vector<std::string>& warnings) {
  const std::string& name = request.writeGroupsFile;
  const FileIdentity target = identityOfName(name);
  if (!request.groupsFile.empty() && target.sameFileAs(identityOfName(request.groupsFile))) return "";
  for (const Frame& frame : frames) {
    if (target.sameFileAs(frame.identity)) {
      return format("--write-groups %s is the frame %s", name.c_str(), frame.path.c_str());
    }
  }
  GroupNames used;
  for (const auto& [action, group] : numbering.groups) {
    if (groupNameReadsBack(action)) {
      used.entries.push_back({action, group, 0});
    } else {
      warnings.push_back(format("the action \"%s\" (group %d) cannot be named in a groups file: left out of %s",
                                action.c_str(), group, name.c_str()));
    }
  }
  const std::string text = groupNamesText(used);
  std::string existing;
  const ExistingName there = existingName(name);
  if (there == ExistingName::NotRegular || there == ExistingName::LinkToNotRegular) {
    return name + " is not a regular file; it is never replaced";
  }
  if (there == ExistingName::Replaceable) {
    if (readSettingsFile(name, existing).empty() && existing == text) return "";
    return name + " exists and differs from the groups used; give it as --groups to keep its names, or remove it";
  }
  std::string error;
  return writeOutput(name, std::vector<uint8_t>(text.begin(), text.end()), false, error) ? "" : error;
}

// A copy a file manager made beside a frame becomes an action of its own
// (or a repeat of an image number): said, so that it is not built unseen.
std::vector<std::string> copiedFrames(const std::vector<Frame>& frames) {
  std::vector<std::string> lines;
  for (const Frame& frame : frames) {
    const std::string original = copiedFrom(frame.fileName);
    if (original.empty()) continue;
    lines.push_back(format("%s looks like a file manager's copy of %s; it is taken as image %lld of the action \"%s\"",
                           frame.path.c_str(), original.c_str(), static_cast<long long>(frame.name.image),
                           frame.name.action.c_str()));
  }
  return lines;
}

// Actions whose names differ only in the case of their letters ("Walk-0.PNG"
// beside "walk-1.png") are two groups; said, as the frames were likely
// meant for one.
std::vector<std::string> caseTwinActions(const std::vector<Frame>& frames) {
  std::map<std::string, std::vector<std::string>> spellings;  // by the name in lower case
  for (const Frame& frame : frames) {
    std::vector<std::string>& names = spellings[asciiLowered(frame.name.action)];
    if (std::find(names.begin(), names.end(), frame.name.action) == names.end()) names.push_back(frame.name.action);
  }
  std::vector<std::string> lines;
  for (const auto& [lower, names] : spellings) {
    if (names.size() < 2) continue;
    std::string listed;
    for (size_t i = 0; i < names.size(); ++i) {
      listed += (i == 0 ? "\"" : i + 1 == names.size() ? "\" and \"" : "\", \"") + names[i];
    }
    lines.push_back(format("the actions %s\" differ only in the case of their letters: %zu groups "
                           "(name the frames alike for one)",
                           listed.c_str(), names.size()));
  }
  return lines;
}

}  // namespace

std::string makeAnswerScript(const NewScriptRequest& request, AnswerScript& script,
                             std::vector<std::string>& warnings) {
  FrameFolder folder;
  const std::string fault = readFrameFolder(request.folder, folder);
  if (!fault.empty()) return fault;
  return makeAnswerScript(request, folder, script, warnings);
}

std::string makeAnswerScript(const NewScriptRequest& request, const FrameFolder& folder, AnswerScript& script,
                             std::vector<std::string>& warnings) {
  std::string fault;
  if (folder.frames.empty()) return format("no PCX or PNG frames in %s", request.folder.c_str());
  Numbering numbering;
  fault = numberGroups(request, folder.frames, numbering);
  if (!fault.empty()) return fault;
  for (const Frame& frame : folder.frames) {
    if (!fitsOneAnswer(frame.path)) {
      return format("%s: a line break in the name cannot be answered", frame.path.c_str());
    }
    SpriteAnswers sprite;
    sprite.graphicFile = frame.path;
    sprite.group = numbering.byAction[frame.name.action];
    sprite.image = static_cast<int>(frame.name.image);
    script.sprites.push_back(sprite);
  }
  fault = refuseRepeats(folder.frames, script);
  std::vector<std::string> waitingAxes;
  if (fault.empty()) fault = placeAxes(request, folder, script, waitingAxes);
  if (!fault.empty()) return fault;
  script.archiveName =
      request.archiveName.empty() ? folderName(request.folder) + ".kpx" : request.archiveName;
  if (!fitsOneAnswer(script.archiveName)) return "the archive's name cannot be one answer";
  fault = refuseArchiveAmongFrames(script.archiveName, folder.frames);
  if (!fault.empty()) return fault;
  script.sharedPalette = request.sharedPalette;
  addNotes(request, folder, numbering, script);
  keepCaseTwinsApart(folder.frames, script);
  warnings = unshownFrames(folder.frames);
  warnings.insert(warnings.end(), numbering.newActions.begin(), numbering.newActions.end());
  warnings.insert(warnings.end(), numbering.unreached.begin(), numbering.unreached.end());
  const std::vector<std::string> copies = copiedFrames(folder.frames);
  warnings.insert(warnings.end(), copies.begin(), copies.end());
  const std::vector<std::string> twins = caseTwinActions(folder.frames);
  warnings.insert(warnings.end(), twins.begin(), twins.end());
  warnings.insert(warnings.end(), waitingAxes.begin(), waitingAxes.end());
  if (!request.writeGroupsFile.empty()) {
    fault = writeUsedGroups(request, folder.frames, numbering, warnings);
    if (!fault.empty()) return fault;
  }
  for (const std::string& warning : warnings) script.notes.push_back(warning);
  return "";
}

}  // namespace celbind
