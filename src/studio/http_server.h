#ifndef CELBIND_STUDIO_HTTP_SERVER_H_
#define CELBIND_STUDIO_HTTP_SERVER_H_

// The studio's HTTP server on the loopback addresses: the one file that
// calls the HTTP library (http_server.cc). Requests are answered on a pool
// of threads; a request is judged by `gate` as soon as its head is read
// (before any body), and only one that passes is read whole and handed to
// `serve`.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace celbind {

struct HttpRequest {
  // The connection came when the server had as many as it takes: it is to
  // be answered "busy" (503) at once, whatever it asks.
  bool turnedAway = false;
  std::string method;
  std::string target;  // as it came, before any decoding
  std::string path;    // decoded
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> query;
  // The first value of a header (its name in any case), or "".
  std::string header(const std::string& name) const;
  bool hasHeader(const std::string& name) const;
  std::string queryValue(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  // Bytes shared with the studio (the archive), sent without a copy.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  // A stream of pieces (the event stream): each call puts the next piece
  // in `piece` and returns true, or returns false when the stream ends.
  // It may wait for its piece; `open` says whether the client is still there.
  std::function<bool(std::string& piece, const std::function<bool()>& open)> stream;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Connections are bounded on both addresses together: `threads` are
// answered at once and `waiting` more wait for one; a connection beyond
// them is answered as turned away by `refusingThreads` of its own (with
// `refusalsWaiting` more waiting), and beyond those the server accepts no
// more until one ends (the system holds them meanwhile).
struct HttpLimits {
  size_t threads = 48;             // requests answered at once, event streams included
  size_t waiting = 32;
  size_t refusingThreads = 2;
  size_t refusalsWaiting = 16;
  size_t largestBody = 1 << 20;    // bytes of a request's body
  int readSeconds = 5;             // the longest wait for a client's bytes
  // The longest wait for a connection's next request (its first too): an
  // idle connection gives its place up soon, and a stop waits for no one
  // longer.
  int idleSeconds = 1;
  int writeSeconds = 5;            // the longest wait for a client to take bytes
  size_t requestsPerConnection = 100;
};

class HttpServer {
 public:
  using Gate = std::function<bool(const HttpRequest&, HttpResponse&)>;  // false: answered as refused
  using Serve = std::function<void(const HttpRequest&, HttpResponse&)>;

  HttpServer(const HttpLimits& limits, Gate gate, Serve serve);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1 at `port` (0: any free port) and, where the system has
  // it, ::1 at the same port. The port bound, or -1 with `error` set.
  int bind(int port, std::string& error);
  // Answers requests until stop(); returns when every thread has ended.
  void run();
  // Ends run() from any thread: the listening stops and the pools end.
  void stop();

 private:
  struct Servers;
  std::unique_ptr<Servers> servers_;
};

}  // namespace celbind

#endif  // CELBIND_STUDIO_HTTP_SERVER_H_
