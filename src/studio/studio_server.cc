#include "studio/studio_server.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "common/ascii_case.h"
#include "common/output_file.h"
#include "common/platform_files.h"
#include "image/pcx_check.h"
#include "image/png_decoder.h"
#include "script/frame_folder.h"
#include "settings/settings_lines.h"
#include "studio/page_axes.h"
#include "studio/request_checks.h"
#include "studio/studio_page.h"
#include "studio/variant_files.h"

namespace celbind {

namespace {

constexpr char kFolderPrefix[] = "/folder/";

// A page is told something at least this often, so that a page gone
// without a word is found out by the write that fails.
constexpr int kKeepAliveMilliseconds = 15000;

void refuse(HttpResponse& response, int status, const std::string& why) {
  response.status = status;
  response.contentType = "text/plain; charset=utf-8";
  response.body = why + "\n";
}

void commonHeaders(HttpResponse& response) {
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  response.headers.emplace_back("Cache-Control", "no-store");
  response.headers.emplace_back("Referrer-Policy", "no-referrer");
  response.headers.emplace_back("Content-Security-Policy", "frame-ancestors 'none'");
}

std::string tokenOf(const HttpRequest& request) {
  return request.hasHeader("X-Celbind-Token") ? request.header("X-Celbind-Token") : request.queryValue("token");
}

// The settings file a /folder/ address names, or "" when it names none.
std::string settingsFileOf(const HttpRequest& request) {
  const std::string prefix = kFolderPrefix;
  if (request.path.compare(0, prefix.size(), prefix) != 0) return "";
  const std::string name = request.path.substr(prefix.size());
  return settingsName(name) ? name : "";
}

// Only a regular file of the folder itself, never a link (to a file
// outside it or not), never anything else.
bool plainFileOrNone(const std::string& path, bool& exists) {
  FileInfo info;
  exists = describeName(path, false, info);
  return !exists || info.kind == FileKind::Regular;
}

void readSettings(const StudioSite& site, const std::string& name, HttpResponse& response) {
  const std::string path = pathInFolder(site.folder, name);
  bool exists = false;
  if (!plainFileOrNone(path, exists)) return refuse(response, 403, name + " is not a plain file of the folder");
  if (!exists) return refuse(response, 404, "no " + name + " in the folder");
  std::string text;
  const std::string fault = readSettingsFile(path, text);
  if (!fault.empty()) return refuse(response, 403, fault);
  response.contentType = "application/octet-stream";
  response.body = text;
}

bool looksLikeFrame(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  return hasPngSignature(data, bytes.size()) || hasPcxHeader(data, bytes.size());
}

bool isVariantName(const std::string& name) {
  return settingsName(name) && name.size() > 4 && asciiLowered(name.substr(name.size() - 4)) == ".gpl";
}

bool isPaletteExport(const std::string& name) {
  const std::string end = name.size() > 4 ? asciiLowered(name.substr(name.size() - 4)) : "";
  return end == ".act" || end == ".pal";
}

// A palette file already in the folder is replaced only when the studio
// wrote it: a variant by its mark, a .act or .pal in this run. "" or why not.
std::string paletteReplaceable(const StudioSite& site, const std::string& name, const std::string& path) {
  const bool variant = isVariantName(name);
  if (!variant && !isPaletteExport(name)) return "";
  std::string text;
  const bool ours = variant ? readSettingsFile(path, text).empty() && isStudioVariant(text)
                            : site.written != nullptr && site.written->count(asciiLowered(name)) != 0;
  return ours ? "" : name + " is a palette the studio did not write: it is left as it is (give the variant another name)";
}

// Writes one of the folder's settings files, replacing it (never through a
// link: a link under the name is refused).
void writeSettings(const StudioSite& site, const std::string& name, const std::string& given,
                   HttpResponse& response) {
  if (given.size() > static_cast<size_t>(kMaxSettingsFileBytes)) {
    return refuse(response, 413, name + " would be larger than a settings file may be");
  }
  // A file the folder's reading would take for a frame stays out of it.
  if (looksLikeFrame(given)) return refuse(response, 422, name + " would be read as a frame");
  const std::string path = pathInFolder(site.folder, name);
  std::lock_guard<std::mutex> lock(*site.folderLock);
  bool exists = false;
  if (!plainFileOrNone(path, exists)) return refuse(response, 403, name + " is not a plain file of the folder");
  std::string bytes = given;
  if (isVariantName(name)) {
    const std::string fault = markedVariant(name, given, bytes);
    if (!fault.empty()) return refuse(response, 422, fault);
  }
  if (exists) {
    const std::string fault = paletteReplaceable(site, name, path);
    if (!fault.empty()) return refuse(response, 409, fault);
  }
  std::string error;
  if (!writeOutput(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), true, error)) {
    return refuse(response, 500, "cannot write " + name);
  }
  if (isPaletteExport(name) && site.written != nullptr) site.written->insert(asciiLowered(name));
  if (site.wrote) site.wrote(name);
  response.contentType = "application/json";
  response.body = "{\"saved\":\"" + name + "\"}";
}

void listVariants(const StudioSite& site, HttpResponse& response) {
  std::lock_guard<std::mutex> lock(*site.folderLock);
  response.contentType = "application/json";
  response.body = nlohmann::json({{"variants", studioVariants(site.folder)}}).dump();
}

// A variant renamed or removed in the page: its file moved or removed.
void changeVariant(const StudioSite& site, const std::string& body, HttpResponse& response) {
  const nlohmann::json asked = nlohmann::json::parse(body, nullptr, false);
  const auto text = [&](const char* key) {
    return asked.is_object() && asked.contains(key) && asked[key].is_string() ? asked[key].get<std::string>() : "";
  };
  const std::string from = text(asked.is_object() && asked.contains("move") ? "move" : "remove");
  const std::string to = text("to");
  const bool moving = asked.is_object() && asked.contains("move");
  if (!isVariantName(from) || (moving && !isVariantName(to))) {
    return refuse(response, 422, "a variant is named by its .gpl file: {\"move\": A, \"to\": B} or {\"remove\": A}");
  }
  std::lock_guard<std::mutex> lock(*site.folderLock);
  const VariantChange done = moving ? moveVariant(site.folder, from, to) : removeVariant(site.folder, from);
  switch (done) {
    case VariantChange::Done:
      if (moving && site.wrote) site.wrote(to);
      if (!moving && site.removed) site.removed(from);
      response.contentType = "application/json";
      response.body = nlohmann::json(moving ? nlohmann::json{{"moved", to}} : nlohmann::json{{"removed", from}}).dump();
      return;
    case VariantChange::Missing:
      return refuse(response, 404, "no " + from + " in the folder");
    case VariantChange::NotPlain:
      return refuse(response, 403, from + " is not a plain file of the folder");
    case VariantChange::NotTheStudios:
      return refuse(response, 409, from + " is a palette the studio did not write: it is left as it is");
    case VariantChange::TargetTaken:
      // Not a refusal: the variant stays in the file it has.
      response.contentType = "application/json";
      response.body = nlohmann::json({{"kept", from}, {"why", to + " is a file of the folder already"}}).dump();
      return;
    case VariantChange::Failed:
      return refuse(response, 500, "cannot " + std::string(moving ? "move " : "remove ") + from);
  }
}

void saveAxes(const StudioSite& site, const HttpRequest& request, HttpResponse& response) {
  std::string axes;
  const std::string fault = folderAxesFromPage(request.body, site.sprites(), axes);
  if (!fault.empty()) return refuse(response, 422, "the axes sent: " + fault);
  writeSettings(site, kAxesFileName, axes, response);
}

void streamEvents(const StudioSite& site, HttpResponse& response) {
  StateBoard* board = site.board;
  if (!board->openStream(kMostEventStreams)) return refuse(response, 503, "too many pages are open");
  // Closes the stream's place however the stream ends.
  const std::shared_ptr<void> place(nullptr, [board](void*) { board->closeStream(); });
  // A page is told the newest state first, then each after it.
  const uint64_t newest = board->current().version;
  auto sent = std::make_shared<uint64_t>(newest > 0 ? newest - 1 : 0);
  response.contentType = "text/event-stream";
  response.stream = [board, place, sent](std::string& piece, const std::function<bool()>& open) {
    StateBoard::Seen seen;
    int waited = 0;
    while (!board->waitAfter(*sent, seen, 1000)) {
      if (board->stopped() || !open()) return false;
      waited += 1000;
      if (waited >= kKeepAliveMilliseconds) {
        piece = ": still here\n\n";
        return true;
      }
    }
    *sent = seen.version;
    piece = "event: state\ndata: " + seen.json + "\n\n";
    return true;
  };
}

}  // namespace

bool gateStudioRequest(const StudioSite& site, const HttpRequest& request, HttpResponse& refusal) {
  commonHeaders(refusal);
  if (request.turnedAway) {
    refusal.headers.emplace_back("Retry-After", "1");
    refusal.headers.emplace_back("Connection", "close");
    refuse(refusal, 503, "the studio is answering as many connections as it takes: try again in a moment");
    return false;
  }
  const std::string& method = request.method;
  if (method != "GET" && method != "HEAD" && method != "POST" && method != "PUT") {
    refuse(refusal, 405, "no such method here");
    return false;
  }
  if (!targetAllowed(request.target)) {
    refuse(refusal, 400, "no such address");
    return false;
  }
  if (!hostAllowed(request.header("Host"), site.port)) {
    refuse(refusal, 403, "this studio answers only to 127.0.0.1, localhost and [::1] on its port");
    return false;
  }
  if (request.path == "/" && (method == "GET" || method == "HEAD")) return true;
  if (!tokenMatches(tokenOf(request), site.token)) {
    refuse(refusal, 403, "the studio's token is needed: open the address it printed");
    return false;
  }
  if ((method == "POST" || method == "PUT") && !originAllowed(request.header("Origin"), site.port)) {
    refuse(refusal, 403, "a change must come from the studio's own page");
    return false;
  }
  return true;
}

void serveStudioRequest(const StudioSite& site, const HttpRequest& request, HttpResponse& response) {
  commonHeaders(response);
  const std::string& path = request.path;
  const bool get = request.method == "GET" || request.method == "HEAD";
  if (get && path == "/") {
    response.contentType = "text/html; charset=utf-8";
    response.body.assign(reinterpret_cast<const char*>(kStudioPage), kStudioPageSize);
    return;
  }
  if (get && path == "/archive") {
    response.bytes = site.board->archive();
    if (!response.bytes) return refuse(response, 404, "no archive built yet");
    response.contentType = "application/octet-stream";
    return;
  }
  if (get && path == "/state") {
    response.contentType = "application/json";
    response.body = site.board->current().json;
    return;
  }
  if (get && path == "/events") return streamEvents(site, response);
  if (request.method == "POST" && path == "/axes") return saveAxes(site, request, response);
  if (get && path == "/variants") return listVariants(site, response);
  if (request.method == "POST" && path == "/variants") return changeVariant(site, request.body, response);
  const std::string name = settingsFileOf(request);
  if (!name.empty() && get) return readSettings(site, name, response);
  if (!name.empty() && request.method == "PUT") return writeSettings(site, name, request.body, response);
  refuse(response, 404, "no such address");
}

}  // namespace celbind
