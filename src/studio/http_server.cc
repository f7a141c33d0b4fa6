#include "studio/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace celbind {

namespace {

bool sameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Set on the threads that answer the connections turned away.
thread_local bool turningAway = false;

// How many connections are taken in, on both addresses together.
struct Admission {
  std::mutex mutex;
  std::condition_variable freed;
  size_t answering = 0;  // answered or waiting for a thread
  size_t refusing = 0;   // being turned away, or waiting to be
  bool stopping = false;
};

// The library's task queue, bounded: a connection beyond what the pool
// takes goes to a small pool of its own that answers it busy at once; when
// that one is full too, the library's accepting waits here, so that the
// connections beyond wait in the system's queue, not in the studio.
class BoundedQueue : public httplib::TaskQueue {
 public:
  BoundedQueue(Admission& admission, const HttpLimits& limits)
      : admission_(admission), limits_(limits), answering_(limits.threads), refusing_(limits.refusingThreads) {}

  void enqueue(std::function<void()> fn) override {
    std::unique_lock<std::mutex> lock(admission_.mutex);
    if (admission_.answering < limits_.threads + limits_.waiting) {
      ++admission_.answering;
      lock.unlock();
      answering_.enqueue([this, fn] {
        fn();
        ended(admission_.answering);
      });
      return;
    }
    admission_.freed.wait(lock, [this] {
      return admission_.stopping || admission_.refusing < limits_.refusingThreads + limits_.refusalsWaiting;
    });
    if (admission_.stopping) {
      // The listening has ended: the library closes the connection at once.
      lock.unlock();
      fn();
      return;
    }
    ++admission_.refusing;
    lock.unlock();
    refusing_.enqueue([this, fn] {
      turningAway = true;
      fn();
      turningAway = false;
      ended(admission_.refusing);
    });
  }

  void shutdown() override {
    answering_.shutdown();
    refusing_.shutdown();
  }

 private:
  void ended(size_t& count) {
    {
      std::lock_guard<std::mutex> lock(admission_.mutex);
      --count;
    }
    admission_.freed.notify_all();
  }

  Admission& admission_;
  const HttpLimits limits_;
  httplib::ThreadPool answering_;
  httplib::ThreadPool refusing_;
};

HttpRequest requestOf(const httplib::Request& from) {
  HttpRequest request;
  request.turnedAway = turningAway;
  request.method = from.method;
  request.target = from.target;
  request.path = from.path;
  request.body = from.body;
  for (const auto& [name, value] : from.headers) request.headers.emplace_back(name, value);
  for (const auto& [name, value] : from.params) request.query.emplace_back(name, value);
  return request;
}

void answer(const HttpResponse& from, httplib::Response& to) {
  to.status = from.status;
  for (const auto& [name, value] : from.headers) to.set_header(name.c_str(), value);
  if (from.stream) {
    auto stream = from.stream;
    to.set_chunked_content_provider(from.contentType, [stream](size_t, httplib::DataSink& sink) {
      std::string piece;
      const std::function<bool()> open = [&sink] { return sink.is_writable(); };
      if (!stream(piece, open) || !sink.write(piece.data(), piece.size())) {
        sink.done();
        return false;
      }
      return true;
    });
  } else if (from.bytes) {
    auto bytes = from.bytes;
    to.set_content_provider(bytes->size(), from.contentType,
                            [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                              return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, length);
                            });
  } else {
    to.set_content(from.body, from.contentType.c_str());
  }
}

}  // namespace

std::string HttpRequest::header(const std::string& name) const {
  for (const auto& [key, value] : headers) {
    if (sameName(key, name)) return value;
  }
  return "";
}

bool HttpRequest::hasHeader(const std::string& name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& entry) { return sameName(entry.first, name); });
}

std::string HttpRequest::queryValue(const std::string& name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return "";
}

struct HttpServer::Servers {
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};
  HttpLimits limits;
  Gate gate;
  Serve serve;
  Admission admission;
  httplib::Server four;
  std::unique_ptr<httplib::Server> six;  // ::1, where the system has it

  void setUp(httplib::Server& server) {
    server.new_task_queue = [this] { return new BoundedQueue(admission, limits); };
    server.set_payload_max_length(limits.largestBody);
    server.set_read_timeout(limits.readSeconds, 0);
    server.set_write_timeout(limits.writeSeconds, 0);
    server.set_keep_alive_max_count(limits.requestsPerConnection);
    server.set_keep_alive_timeout(limits.idleSeconds);
    server.set_tcp_nodelay(true);
    server.set_pre_routing_handler([this](const httplib::Request& from, httplib::Response& to) {
      HttpResponse refusal;
      if (gate(requestOf(from), refusal)) return httplib::Server::HandlerResponse::Unhandled;
      answer(refusal, to);
      return httplib::Server::HandlerResponse::Handled;
    });
    const auto handler = [this](const httplib::Request& from, httplib::Response& to) {
      HttpResponse response;
      serve(requestOf(from), response);
      answer(response, to);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
  }
};

HttpServer::HttpServer(const HttpLimits& limits, Gate gate, Serve serve) : servers_(new Servers) {
  servers_->limits = limits;
  servers_->gate = std::move(gate);
  servers_->serve = std::move(serve);
  servers_->setUp(servers_->four);
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(int port, std::string& error) {
  Servers& s = *servers_;
  const int bound = port == 0 ? s.four.bind_to_any_port("127.0.0.1") : (s.four.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound < 0) {
    error = port == 0 ? "no free port on 127.0.0.1" : "port " + std::to_string(port) + " of 127.0.0.1 is taken";
    return -1;
  }
  s.six.reset(new httplib::Server);
  s.setUp(*s.six);
  s.six->set_address_family(AF_INET6);
  if (!s.six->bind_to_port("::1", bound)) s.six.reset();
  return bound;
}

void HttpServer::run() {
  Servers& s = *servers_;
  s.running = true;
  if (!s.stopping) {
    std::thread six;
    if (s.six) six = std::thread([&s] { s.six->listen_after_bind(); });
    s.four.listen_after_bind();
    if (six.joinable()) six.join();
  }
  s.running = false;
}

void HttpServer::stop() {
  if (!servers_) return;
  Servers& s = *servers_;
  s.stopping = true;
  {
    std::lock_guard<std::mutex> lock(s.admission.mutex);
    s.admission.stopping = true;
  }
  s.admission.freed.notify_all();
  // A stop that comes before the library has begun to listen would be
  // lost: it is asked again until run() has returned.
  while (s.running) {
    s.four.stop();
    if (s.six) s.six->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace celbind
