#ifndef CELBIND_STUDIO_STUDIO_BUILD_H_
#define CELBIND_STUDIO_STUDIO_BUILD_H_

// The studio's build of a character's folder: the README's steps run in
// this process (unify onto one palette, new, the build, check when it
// fails), again after every change, redoing only what changed. A frame's
// bringing onto the palette is kept while its file is unchanged (size and
// time of its last write), its decoding for the axis rule with it, and its
// crop while the bytes it was made from are the same (CropCache).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "artin/unified_palette.h"
#include "reencode/crop_cache.h"
#include "script/frame_folder.h"
#include "settings/folder_files.h"

namespace celbind {

// A sprite of the last good build, for the axes the page sets.
struct BuiltSprite {
  std::string frame;  // the frame's file name in the folder
  int group = 0;
  int image = 0;
  int answerX = 0, answerY = 0;  // the axis given to the build: the frame's own coordinates
  int storedX = 0, storedY = 0;  // the axis stored (moved by a crop)
  int ruleX = 0, ruleY = 0;      // the axis the rule gives the frame
};

struct BuildMessage {
  std::string frame;  // the frame it is about, "" for none
  std::string text;
};

struct BuildReport {
  bool ok = false;
  // Neither a frame nor a file the build reads changed since the last good
  // build (another file of the folder did: a palette variant, a drawing
  // program's own files): nothing was built again, `archive` is empty.
  bool unchanged = false;
  std::vector<BuildMessage> messages;  // why it failed, or warnings
  std::shared_ptr<const std::vector<uint8_t>> archive;  // the new archive when ok
  std::vector<BuiltSprite> sprites;
  int frames = 0;
  int framesMapped = 0;   // frames brought onto the palette in this build
  bool paletteMade = false;  // the palette was chosen again from every frame
  // Milliseconds of each stage.
  double scanMs = 0, unifyMs = 0, newMs = 0, buildMs = 0, writeMs = 0;
};

// The build options, read beside the folder's settings files (the axes,
// the groups; the times, read by the page alone).
inline constexpr char kOptionsFileName[] = "options.txt";
inline constexpr char kDefaultOptions[] = "-c -f -p";

// Where a build is: its stage, and in a long stage how many of its frames
// or sprites are done (`counting` says which: "frames mapped"), of how many
// (0: it counts none).
struct BuildStep {
  std::string stage;
  std::string counting;
  size_t done = 0, of = 0;
};
using BuildProgress = std::function<void(const BuildStep&)>;

class StudioBuild {
 public:
  // `folder`: the character's frames and settings; `work`: a folder of the
  // studio's own for the frames on one palette; `archive`: where the
  // archive is written.
  StudioBuild(std::string folder, std::string work, std::string archive);

  // Builds again; `progress` is told of each stage as it starts, and in a
  // long one (the palette made again) of each frame or sprite done.
  BuildReport rebuild(const BuildProgress& progress);

  const std::string& archivePath() const { return archive_; }

 private:
  struct Stamp {
    int64_t size = -1;
    int64_t written = 0;
    bool operator==(const Stamp& other) const { return size == other.size && written == other.written; }
  };

  bool scan(std::map<std::string, Stamp>& frames, BuildReport& report);
  bool bringOntoPalette(const std::map<std::string, Stamp>& frames, BuildReport& report,
                        const BuildProgress& progress, std::vector<std::string>& rewritten);
  bool unifyAll(const std::map<std::string, Stamp>& frames, BuildReport& report, const BuildProgress& progress);
  std::string translatedAxes(BuildReport& report);
  std::string readOptions(std::vector<std::string>& options);
  std::string workName(const std::string& frame) const;
  std::string inFolder(const std::string& name) const;
  std::string inWork(const std::string& name) const;
  // A message with the work folder's names put back as the folder's.
  BuildMessage messageOf(const std::string& text) const;

  std::string folder_, work_, archive_;
  // The settings files the build reads, as the last good build found them.
  std::map<std::string, Stamp> settingsStamps() const;

  std::map<std::string, Stamp> stamps_;  // the frames as last brought onto the palette
  std::map<std::string, Stamp> builtFrames_, builtSettings_;  // as the last good build found them
  bool lastGood_ = false;
  bool haveFrames_ = false;
  PaletteBytes palette_{};
  FrameFolder workFrames_;
  CropCache crops_;
};

}  // namespace celbind

#endif  // CELBIND_STUDIO_STUDIO_BUILD_H_
