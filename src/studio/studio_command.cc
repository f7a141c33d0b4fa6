#include "studio/studio_command.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "archive/archive_source.h"
#include "artin/art_file.h"
#include "common/command_line.h"
#include "common/format.h"
#include "common/platform_files.h"
#include "common/version.h"
#include "linking/file_digest.h"
#include "linking/folder_events.h"
#include "settings/frame_name.h"
#include "studio/http_server.h"
#include "studio/state_board.h"
#include "studio/studio_build.h"
#include "studio/studio_platform.h"
#include "studio/studio_server.h"

namespace celbind {

namespace fs = std::filesystem;

namespace {

constexpr char kUsage[] = "usage: celbind-studio FOLDER [--port N] [--open]\n";
constexpr int64_t kLargestServedArchive = int64_t{256} << 20;
// Saves come as a few writes in a row: the build waits until the folder
// has been quiet this long.
constexpr int kQuietMilliseconds = 8;
// How often the loop looks at the stop flag when nothing happens, and, on
// a system without folder events, at the folder.
constexpr int kLookMilliseconds = 200;

using Clock = std::chrono::steady_clock;

// The machine's wall clock, as a page's clock reads it (for the benchmark:
// when a file was written, when a build ended).
double wallClockMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string hex(const uint8_t* bytes, size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

struct Places {
  std::string folder;   // as given
  std::string archive;  // beside the folder
  std::string shownName;
  std::string shownArchive;  // the archive as the console names it
  std::string lock;
  std::string work;
};

std::string placesOf(const std::string& given, Places& places) {
  FileInfo info;
  if (!describeName(given, true, info) || info.kind != FileKind::Folder) return given + " is not a folder";
  std::error_code error;
  fs::path folder = fs::weakly_canonical(fs::absolute(fs::u8path(given), error), error);
  if (error) return "cannot find where " + given + " is: " + error.message();
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::string name = folder.filename().u8string();
  if (name.empty()) return given + " has no name to give its archive";
  places.folder = given;
  places.shownName = name + ".kpx";
  places.archive = (folder.parent_path() / fs::u8path(places.shownName)).u8string();
  // Said as the folder was given where it can be: "hero.kpx" for "hero".
  const fs::path asGiven = fs::u8path(given).lexically_normal();
  const fs::path last = asGiven.has_filename() ? asGiven : asGiven.parent_path();
  if (asGiven.is_relative() && last.filename() != "." && asGiven.u8string().find("..") == std::string::npos) {
    places.shownArchive = (last.parent_path() / fs::u8path(places.shownName)).u8string();
  } else {
    places.shownArchive = places.archive;
  }
  const std::string canonical = folder.u8string();
  const FileDigest digest = digestBytes(reinterpret_cast<const uint8_t*>(canonical.data()), canonical.size());
  const fs::path temporary = fs::temp_directory_path(error);
  if (error) return "no folder for the studio's own files: " + error.message();
  uint8_t key[8];
  for (int i = 0; i < 8; ++i) key[i] = static_cast<uint8_t>(digest.low >> (8 * i));
  places.lock = (temporary / ("celbind-studio-" + hex(key, 8) + ".lock")).u8string();
  uint8_t random[8];
  if (!systemRandomBytes(random, sizeof random)) return "the system gives no random numbers";
  places.work = (temporary / ("celbind-studio-" + hex(random, 8))).u8string();
  return "";
}

nlohmann::json reportJson(const BuildReport& report) {
  nlohmann::json messages = nlohmann::json::array();
  for (const BuildMessage& message : report.messages) {
    messages.push_back({{"frame", message.frame}, {"text", message.text}});
  }
  return {{"ok", report.ok},
          {"messages", messages},
          {"frames", report.frames},
          {"framesMapped", report.framesMapped},
          {"paletteMade", report.paletteMade},
          {"stages",
           {{"scan", report.scanMs},
            {"unify", report.unifyMs},
            {"new", report.newMs},
            {"build", report.buildMs},
            {"write", report.writeMs}}}};
}

// Each action the frames' names give, with its group, as they first appear.
nlohmann::json frameActions(const std::vector<BuiltSprite>& sprites) {
  nlohmann::json actions = nlohmann::json::array();
  std::set<std::string> seen;
  for (const BuiltSprite& sprite : sprites) {
    const std::string action = parseFrameName(sprite.frame).action;
    if (seen.insert(action).second) actions.push_back({{"name", action}, {"group", sprite.group}});
  }
  return actions;
}

// How often at most a stage's count is told to the pages: enough for a bar
// that moves, seldom enough that a page has little to read meanwhile.
constexpr int kCountMilliseconds = 20;

// The studio's one run: the state every page is told, kept by the build
// loop and read by the server's threads.
class Studio {
 public:
  Studio(const Places& places, std::ostream& out) : places_(places), out_(out), build_(places.folder, places.work, places.archive) {}

  StateBoard& board() { return board_; }
  std::mutex& folderLock() { return folderLock_; }

  std::vector<BuiltSprite> sprites() {
    std::lock_guard<std::mutex> lock(stateLock_);
    return sprites_;
  }

  void wrote(const std::string& name) {
    savedAt_ = wallClockMilliseconds();
    std::lock_guard<std::mutex> lock(stateLock_);
    out_ << "wrote " << pathIn(places_.folder, name) << "\n" << std::flush;
  }

  void removed(const std::string& name) {
    std::lock_guard<std::mutex> lock(stateLock_);
    out_ << "removed " << pathIn(places_.folder, name) << "\n" << std::flush;
  }

  // The archive left by an earlier run, shown until the first build.
  void showEarlierArchive() {
    std::string error;
    auto source = openArchiveSource(places_.archive, &error);
    if (!source || source->size() > kLargestServedArchive || source->size() < 512) return;
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(source->size()));
    source->read(0, bytes->data(), bytes->size());
    board_.publishArchive(bytes);
    ++archiveVersion_;
    publish();
  }

  void buildOnce() {
    const auto start = Clock::now();
    building_ = true;
    BuildReport report;
    {
      std::lock_guard<std::mutex> lock(folderLock_);
      report = build_.rebuild([this](const BuildStep& step) { toldStep(step); });
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    building_ = false;
    step_ = BuildStep{};
    if (report.unchanged) {
      publish();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(stateLock_);
      last_ = reportJson(report);
      last_["ms"] = ms;
      last_["builtAt"] = wallClockMilliseconds();
      if (report.ok) {
        sprites_ = report.sprites;
        actions_ = frameActions(report.sprites);
        board_.publishArchive(report.archive);
        ++archiveVersion_;
        out_ << format("built %s: %d frame%s (%.0f ms)\n", places_.shownArchive.c_str(), report.frames,
                       report.frames == 1 ? "" : "s", ms);
      } else if (archiveVersion_ > 0) {
        out_ << format("the build failed; %s kept as it was:\n", places_.shownArchive.c_str());
      } else {
        // No archive was there before it, nor built since: none is kept.
        out_ << format("the build failed; %s not written:\n", places_.shownArchive.c_str());
      }
      for (const BuildMessage& message : report.messages) out_ << "  " << message.text << "\n";
      out_ << std::flush;
    }
    publish();
  }

 private:
  // A new stage is told at once, its count every kCountMilliseconds and at
  // its end.
  void toldStep(const BuildStep& step) {
    const auto now = Clock::now();
    const bool newStage = step.stage != step_.stage || step.counting != step_.counting;
    const bool due = step.of > 0 && (step.done == step.of || now - countTold_ >= std::chrono::milliseconds(kCountMilliseconds));
    if (!newStage && !due) return;
    step_ = step;
    countTold_ = now;
    publish();
  }

  void publish() {
    nlohmann::json state;
    {
      std::lock_guard<std::mutex> lock(publishLock_);
      state = last_.is_null() ? nlohmann::json::object() : last_;
    }
    state["archive"] = archiveVersion_.load();
    state["name"] = places_.shownName;
    state["building"] = building_.load();
    state["stage"] = step_.stage;
    if (step_.of > 0) state["progress"] = {{"done", step_.done}, {"of", step_.of}, {"counting", step_.counting}};
    // The settings files the page reads (names, times) that are there.
    nlohmann::json settings = nlohmann::json::array();
    for (const char* name : {kGroupsFileName, kTimingFileName}) {
      FileInfo info;
      if (describeName(pathIn(places_.folder, name), false, info) && info.kind == FileKind::Regular) {
        settings.push_back(name);
      }
    }
    state["settings"] = settings;
    // The actions the frames' names give and their groups, by the last good
    // build: a group renamed in the page keeps its frames' in the groups
    // file, and a groups file the page makes names them all.
    if (!actions_.is_null()) state["actions"] = actions_;
    state["savedAt"] = savedAt_.load();
    board_.publish(state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }

  Places places_;
  std::ostream& out_;
  StudioBuild build_;
  StateBoard board_;
  std::mutex folderLock_;
  std::mutex stateLock_;
  std::mutex publishLock_;
  std::vector<BuiltSprite> sprites_;
  nlohmann::json actions_;
  nlohmann::json last_;
  std::atomic<uint64_t> archiveVersion_{0};
  std::atomic<bool> building_{false};
  std::atomic<double> savedAt_{0};
  BuildStep step_;  // the build thread's alone, as countTold_
  Clock::time_point countTold_;
};

// Waits for a change in the folder: true when one came (and the folder is
// quiet again), false when the stop flag was set first.
bool waitForChange(FolderEvents& events, bool watching, const std::atomic<bool>& stop) {
  FolderEvent event;
  for (;;) {
    if (stop) return false;
    if (!watching) {
      // Without folder events the folder is looked at every little while.
      std::this_thread::sleep_for(std::chrono::milliseconds(kLookMilliseconds));
      return !stop;
    }
    if (!events.wait(kLookMilliseconds)) continue;
    while (events.next(event)) {
    }
    while (events.wait(kQuietMilliseconds) && !stop) {
      while (events.next(event)) {
      }
    }
    return !stop;
  }
}

int serve(const Places& places, int port, bool open, std::ostream& out, std::ostream& err) {
  StudioLock lock;
  bool held = false;
  if (!lock.take(places.lock, held)) {
    if (held) {
      const std::string note = StudioLock::readNote(places.lock);
      err << "celbind-studio: another studio serves " << places.folder << (note.empty() ? "" : " at " + note) << "\n";
    } else {
      err << "celbind-studio: cannot make the lock " << places.lock << "\n";
    }
    return kTrouble;
  }
  uint8_t secret[16];
  if (!systemRandomBytes(secret, sizeof secret)) {
    err << "celbind-studio: the system gives no random numbers for the token\n";
    return kTrouble;
  }
  const std::string token = hex(secret, sizeof secret);
  std::error_code error;
  fs::create_directories(fs::u8path(places.work), error);
  if (error) {
    err << "celbind-studio: cannot make " << places.work << ": " << error.message() << "\n";
    return kTrouble;
  }
  struct RemoveWork {
    std::string work;
    ~RemoveWork() {
      std::error_code ignored;
      fs::remove_all(fs::u8path(work), ignored);
    }
  } removeWork{places.work};

  Studio studio(places, out);
  StudioSite site;
  site.folder = places.folder;
  site.token = token;
  site.board = &studio.board();
  site.folderLock = &studio.folderLock();
  site.sprites = [&studio] { return studio.sprites(); };
  site.wrote = [&studio](const std::string& name) { studio.wrote(name); };
  site.removed = [&studio](const std::string& name) { studio.removed(name); };
  std::set<std::string> written;
  site.written = &written;
  HttpServer server(HttpLimits{}, [&site](const HttpRequest& request, HttpResponse& refusal) {
    return gateStudioRequest(site, request, refusal);
  }, [&site](const HttpRequest& request, HttpResponse& response) { serveStudioRequest(site, request, response); });
  std::string bindError;
  site.port = server.bind(port, bindError);
  if (site.port < 0) {
    err << "celbind-studio: " << bindError << "\n";
    return kTrouble;
  }
  const std::string address = format("http://127.0.0.1:%d/?token=%s", site.port, token.c_str());
  lock.writeNote(format("http://127.0.0.1:%d/", site.port));

  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  stopOnSignals(stop, finished);
  FolderEvents events;
  const bool watching = events.start() && events.watchContents(places.folder) >= 0;

  out << address << "\n" << std::flush;
  std::thread serving([&server] { server.run(); });
  if (open && !openInBrowser(address)) err << "celbind-studio: no browser could be opened; open the address above\n";
  studio.showEarlierArchive();
  do {
    studio.buildOnce();
  } while (waitForChange(events, watching, stop));

  studio.board().stop();
  server.stop();
  serving.join();
  out << "celbind-studio: stopped\n" << std::flush;
  finished = true;
  return kDone;
}

}  // namespace

int runStudio(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const size_t end = endOfOptions(args);
  for (size_t i = 0; i < end; ++i) {
    if (args[i] == "-h" || args[i] == "--help") {
      out << kUsage;
      return kDone;
    }
    if (args[i] == "--version") {
      out << "celbind-studio " CELBIND_VERSION "\n" CELBIND_LICENCE_LINE;
      return kDone;
    }
  }
  std::vector<std::string> line{"celbind-studio"};
  line.insert(line.end(), args.begin(), args.end());
  ParsedCommand parsed;
  if (!parseCommandLine({"celbind-studio", {{"--port", true}, {"--open"}}, 1}, line, parsed)) {
    err << kUsage;
    return kTrouble;
  }
  int64_t port = 0;
  if (parsed.has("--port") && (!parseWholeNumber(parsed.value("--port"), 65535, port) || port == 0)) {
    err << "celbind-studio: --port takes a number from 1 to 65535, not " << parsed.value("--port") << "\n";
    return kTrouble;
  }
  Places places;
  const std::string fault = placesOf(parsed.operands[0], places);
  if (!fault.empty()) {
    err << "celbind-studio: " << fault << "\n";
    return kTrouble;
  }
  return serve(places, static_cast<int>(port), parsed.has("--open"), out, err);
}

}  // namespace celbind
