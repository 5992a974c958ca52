#pragma once
// HTTP requests off the main thread, answered on it.
//
// - `Send` starts the request on a worker thread and returns at once. The callback runs exactly
//   once, on the main thread, at the start of a later frame (MainThreadQueue), never inside
//   `Send`: with the answer (any HTTP status), or with a failure (an address the client cannot
//   ask, no connection, a broken transfer, an answer longer than `maxBodyBytes`), or with a
//   time-out once `timeoutSeconds` of wall-clock time have passed since the call, however slowly
//   the other side trickles its answer.
// - Addresses are "http://host[:port][/path][?query]" or "https://..." (TLS through OpenSSL,
//   the server's certificate checked against the system's certificate store). Redirects are
//   followed.
// - A client is a world service: destroying the world stops the requests in flight, waits for
//   their threads and drops their answers. Callers that may be destroyed before the answer
//   arrives bind their callback to themselves (engine::BindTo).
//
//   engine::net::HttpRequest request;
//   request.url = "https://example.org/ip";
//   request.headers = {{"User-Agent", "trainer"}};
//   HttpClient::Of(world).Send(request, BindTo(this, [this](const HttpResponse& r) { ... }));

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/event.h"

namespace engine {
class World;
}

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";  // GET or POST
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // POST only
  std::string contentType = "application/json";
  float timeoutSeconds = 10.0f;
  size_t maxBodyBytes = 1 << 20;
};

struct HttpResponse {
  enum class Outcome { Completed, Failed, TimedOut };
  Outcome outcome = Outcome::Failed;
  int status = 0;     // the HTTP status of a completed request
  std::string body;   // its body
  std::string error;  // why it failed or timed out

  bool Completed() const { return outcome == Outcome::Completed; }
  // Completed with a 2xx status.
  bool Ok() const { return Completed() && status >= 200 && status < 300; }
};

// The parts of an address the client can ask; nothing for one it cannot.
struct HttpAddress {
  std::string schemeHostPort;  // "https://example.org:8443"
  std::string pathAndQuery;    // "/ip?format=text" ("/" when empty)
};
std::optional<HttpAddress> ParseHttpAddress(std::string_view url);

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;

  explicit HttpClient(World& world);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The world's client, made on first use (main thread).
  static HttpClient& Of(World& world);

  // Main thread. See above.
  void Send(HttpRequest request, Callback done);
  // Requests started and not answered yet.
  size_t InFlight() const { return requests_.size(); }

 private:
  struct Request;
  void Finish(uint64_t id, HttpResponse response);
  void CheckTimeouts();

  World& world_;
  EventToken frameToken_ = 0;
  uint64_t nextId_ = 0;
  std::map<uint64_t, std::shared_ptr<Request>> requests_;
  // Threads whose answer came (or timed out), joined once they have ended.
  std::vector<std::shared_ptr<Request>> finishing_;
};

}  // namespace engine::net
