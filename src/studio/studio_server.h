#ifndef CELBIND_STUDIO_STUDIO_SERVER_H_
#define CELBIND_STUDIO_STUDIO_SERVER_H_

// The studio's addresses, each request judged before it is answered:
//   GET  /                      the page (the only address without the token)
//   GET  /archive               the last good archive
//   GET  /state                 the studio's state (JSON)
//   GET  /events                the same, pushed as Server-Sent Events
//   GET  /folder/NAME           one of the folder's settings files
//   POST /axes                  the page's axes: written into axes.csv
//   PUT  /folder/NAME           one of the folder's settings files, written
//                               (a .gpl as a variant the studio keeps; a
//                               palette of the artist's never replaced)
//   GET  /variants              the variant files the studio keeps there
//   POST /variants              {"move": A, "to": B} or {"remove": A}: one
//                               of them renamed or removed ({"kept": A}
//                               when B is taken: the variant stays in A)
// Every address but the page needs the token (?token= or the
// X-Celbind-Token header); a POST or PUT also needs the studio's own
// Origin. Host must be the loopback name and port.

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "studio/http_server.h"
#include "studio/state_board.h"
#include "studio/studio_build.h"

namespace celbind {

struct StudioSite {
  std::string folder;
  std::string token;
  int port = 0;
  StateBoard* board = nullptr;
  // Held while the folder is built or one of its files written.
  std::mutex* folderLock = nullptr;
  // The sprites of the last good build, for the axes the page sends.
  std::function<std::vector<BuiltSprite>()> sprites;
  // Told of each file written (its name), for the console.
  std::function<void(const std::string&)> wrote;
  std::function<void(const std::string&)> removed;
  // The palette files (.act, .pal) written in this run, which it may
  // replace; held with folderLock. A .gpl tells by its mark.
  std::set<std::string>* written = nullptr;
};

inline constexpr int kMostEventStreams = 32;

// Whether the request may be answered; otherwise `refusal` is the answer.
bool gateStudioRequest(const StudioSite& site, const HttpRequest& request, HttpResponse& refusal);
void serveStudioRequest(const StudioSite& site, const HttpRequest& request, HttpResponse& response);

}  // namespace celbind

#endif  // CELBIND_STUDIO_STUDIO_SERVER_H_
