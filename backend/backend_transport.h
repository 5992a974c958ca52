#pragma once
// The calls of the back-end connection to our service's HTTP JSON API (docs/server.md).
//
// - `Send` posts a JSON body to a path of the service on a worker thread (engine::net::HttpClient)
//   and answers exactly once, on the main thread at the start of a later frame, never inside
//   `Send`: with the answer's JSON object, or with a `BackendError`.
// - Every call has a time-out (`SetTimeoutSeconds`, wall clock) that covers all its attempts.
// - A call marked idempotent is sent again, after a short pause, when it did not reach the
//   service or the service was unavailable (502, 503, 504), while its time allows. Other calls
//   are sent once: sending them twice could do their work twice.
// - The session ticket from the last login goes with every call marked `withSession`.
// - Answers that arrive after the transport is destroyed are dropped.
//
// Errors from the service carry its code, name, message and details. Failures of the transport
// itself have code -1 and the name "ConnectionFailed", "Timeout" or "InvalidAnswer".

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/data/value_type.h"

namespace engine {
class World;
}

struct BackendError {
  int code = -1;
  std::string name;
  std::string message;
  // Members of the request at fault, each with its texts, in the service's order.
  std::vector<std::pair<std::string, std::vector<std::string>>> details;

  // The first text of the first detail, else the message.
  std::string FirstDetailOrMessage() const;
  // "<name> <message>".
  std::string Spaced() const { return name + " " + message; }
  // "<name><message>".
  std::string Joined() const { return name + message; }
};

struct BackendAnswer {
  bool ok = false;
  engine::Json data;  // the answer's JSON object when ok
  BackendError error;  // when not ok
};

struct BackendCall {
  std::string path;  // "/v1/player-data/set"
  engine::Json body = engine::Json::object();
  bool idempotent = false;
  bool withSession = true;
};

class BackendTransport {
 public:
  using Done = std::function<void(const BackendAnswer&)>;

  static constexpr float kDefaultTimeoutSeconds = 15.0f;
  static constexpr int kMaxAttempts = 3;

  explicit BackendTransport(engine::World& world);
  ~BackendTransport();
  BackendTransport(const BackendTransport&) = delete;
  BackendTransport& operator=(const BackendTransport&) = delete;

  // "http://127.0.0.1:8470" or "https://trainer.example"; no trailing "/".
  void SetServiceUrl(std::string url);
  const std::string& ServiceUrl() const { return serviceUrl_; }
  void SetTimeoutSeconds(float seconds) { timeoutSeconds_ = seconds; }
  float TimeoutSeconds() const { return timeoutSeconds_; }

  void SetSessionTicket(std::string ticket) { ticket_ = std::move(ticket); }
  void ClearSessionTicket() { ticket_.clear(); }
  bool HasSessionTicket() const { return !ticket_.empty(); }

  void Send(BackendCall call, Done done);

  // The answer a body of the service's error envelope gives (also used for answers that are
  // not JSON), for an HTTP `status`.
  static BackendError ReadError(int status, const std::string& body);

 private:
  struct Pending;
  void Attempt(std::shared_ptr<Pending> pending);
  void RunDueRetries();

  engine::World& world_;
  std::string serviceUrl_;
  float timeoutSeconds_ = kDefaultTimeoutSeconds;
  std::string ticket_;
  engine::EventToken frameToken_ = 0;
  std::vector<std::shared_ptr<Pending>> waiting_;  // retries not yet due
  // Read by answers in flight: false once the transport is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
