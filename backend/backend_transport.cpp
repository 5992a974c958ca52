/*
 * Carries JSON calls over HTTP and turns the outcome of each into one BackendAnswer. Send fixes a
 * call's ticket and deadline in a Pending, Attempt posts it, and the response callback either
 * parks it in waiting_ or hands the answer to its done function. The world's frameStart event
 * drives RunDueRetries, which feeds parked calls back into Attempt. All attempts share the one
 * Pending, so the deadline and the attempt count carry over.
 */
#include "backend/backend_transport.h"

#include <chrono>

#include "engine/core/world.h"
#include "engine/net/http_client.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::net::HttpResponse;

// 4 << 20 is 4,194,304 bytes (4 MiB).
constexpr size_t kMaxAnswerBytes = 4 << 20;
// Pauses before the second and third attempt of an idempotent call.
constexpr float kRetryPauseSeconds[] = {0.25f, 0.5f};
// A retry is only worth it with this much of the call's time left after the pause.
constexpr float kMinAttemptSeconds = 0.5f;

float SecondsUntil(Clock::time_point t) {
  return std::chrono::duration<float>(t - Clock::now()).count();
}

// Among completed answers only these three statuses qualify, so a 500 goes straight to the caller.
// A time-out is not Failed: an attempt is given all the time the call has left, so none would
// remain for another.
bool MayRetry(const HttpResponse& response) {
  if (response.outcome == HttpResponse::Outcome::Failed) return true;
  return response.Completed() &&
         (response.status == 502 || response.status == 503 || response.status == 504);
}

BackendError TransportError(std::string name, std::string message) {
  return BackendError{-1, std::move(name), std::move(message), {}};
}

}  // namespace

std::string BackendError::FirstDetailOrMessage() const {
  // Only the first detail is looked at. With details {"email": ["taken"]} the result is "taken";
  // with {"email": []} it is the message.
  if (!details.empty() && !details.front().second.empty()) return details.front().second.front();
  return message;
}

// State of one call across its attempts. The deadline is set once in Send, while attempts grows
// with each try and due has meaning only while the call sits in waiting_.
struct BackendTransport::Pending {
  BackendCall call;
  std::string ticket;
  Done done;
  Clock::time_point deadline;
  Clock::time_point due;
  int attempts = 0;
};

BackendTransport::BackendTransport(engine::World& world) : world_(world) {
  frameToken_ = world_.frameStart.Add([this] { RunDueRetries(); }, this);
}

BackendTransport::~BackendTransport() {
  *alive_ = false;
  // Left registered, the callback would run on a destroyed object. Calls still in waiting_ go with
  // the transport, and their done functions are not called.
  world_.frameStart.Remove(frameToken_);
}

void BackendTransport::SetServiceUrl(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  serviceUrl_ = std::move(url);
}

BackendError BackendTransport::ReadError(int status, const std::string& body) {
  // With exceptions off, unreadable text gives a discarded value, for which is_object is false. An
  // HTML page sent with a 502 therefore ends as InvalidAnswer with code -1.
  engine::Json json = engine::Json::parse(body, nullptr, false);
  auto code = json.is_object() ? json.find("errorCode") : json.end();
  if (!json.is_object() || code == json.end() || !code->is_number_integer())
    return TransportError("InvalidAnswer", "The back end answered HTTP " + std::to_string(status) +
                                               " without a readable error.");
  BackendError error;
  error.code = code->get<int>();
  auto text = [&](const char* member) {
    auto it = json.find(member);
    return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  error.name = text("errorName");
  error.message = text("errorMessage");
  if (auto details = json.find("errorDetails"); details != json.end() && details->is_object()) {
    for (const auto& [member, texts] : details->items()) {
      std::vector<std::string> list;
      // A member whose value is not an array keeps its name with an empty list, a case
      // FirstDetailOrMessage allows for.
      if (texts.is_array())
        for (const auto& t : texts)
          if (t.is_string()) list.push_back(t.get<std::string>());
      error.details.emplace_back(member, std::move(list));
    }
  }
  return error;
}

void BackendTransport::Send(BackendCall call, Done done) {
  auto pending = std::make_shared<Pending>();
  pending->call = std::move(call);
  // The ticket is copied now, so a retry still carries it after SetSessionTicket or
  // ClearSessionTicket. The service address, in contrast, is read again at each attempt.
  if (pending->call.withSession) pending->ticket = ticket_;
  pending->done = std::move(done);
  pending->deadline =
      Clock::now() + std::chrono::microseconds(static_cast<int64_t>(timeoutSeconds_ * 1e6f));
  Attempt(std::move(pending));
}

void BackendTransport::Attempt(std::shared_ptr<Pending> pending) {
  ++pending->attempts;
  engine::net::HttpRequest request;
  request.method = "POST";
  request.url = serviceUrl_ + pending->call.path;
  // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
  // would throw.
  request.body = pending->call.body.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  request.contentType = "application/json";
  if (!pending->ticket.empty()) request.headers.emplace_back("Authorization", "Bearer " + pending->ticket);
  // A slow frame can start a retry after the deadline. The floor keeps the time-out positive: -0.2
  // s left becomes 0.001 s.
  request.timeoutSeconds = std::max(SecondsUntil(pending->deadline), 0.001f);
  request.maxBodyBytes = kMaxAnswerBytes;
  const float timeout = timeoutSeconds_;
  // The callback can run after the destructor. The weak pointer has expired by then, which must be
  // checked before waiting_ or any other member is touched.
  std::weak_ptr<bool> alive = alive_;
  engine::net::HttpClient::Of(world_).Send(
      std::move(request), [this, alive, pending, timeout](const HttpResponse& response) {
        if (alive.expired()) return;
        if (pending->call.idempotent && pending->attempts < kMaxAttempts && MayRetry(response)) {
          // attempts is 1 after the first try and 2 after the second, giving pauses of 0.25 s and
          // 0.5 s. The kMaxAttempts test above keeps the index within the two entries, so both
          // must change together.
          float pause = kRetryPauseSeconds[pending->attempts - 1];
          // After the first try more than 0.75 s must be left, after the second more than 1 s;
          // otherwise this response becomes the final answer.
          if (SecondsUntil(pending->deadline) > pause + kMinAttemptSeconds) {
            pending->due = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(pause * 1e6f));
            waiting_.push_back(pending);
            return;
          }
        }
        BackendAnswer answer;
        if (response.outcome == HttpResponse::Outcome::TimedOut) {
          answer.error = TransportError(
              "Timeout", "The back end did not answer within " + std::to_string(static_cast<int>(timeout)) + " s.");
        } else if (!response.Completed()) {
          answer.error = TransportError("ConnectionFailed", "The back end cannot be reached (" + response.error + ").");
        } else if (response.Ok()) {
          answer.data = engine::Json::parse(response.body, nullptr, false);
          // Valid JSON is not enough: a 200 with "[]" or "null" is reported as InvalidAnswer.
          answer.ok = answer.data.is_object();
          if (!answer.ok)
            answer.error = TransportError("InvalidAnswer", "The back end sent an answer that is not a JSON object.");
        } else {
          answer.error = ReadError(response.status, response.body);
        }
        if (pending->done) pending->done(answer);
      });
}

void BackendTransport::RunDueRetries() {
  if (waiting_.empty()) return;
  const Clock::time_point now = Clock::now();
  // Due calls are taken out of waiting_ before any is sent, so the list does not change through
  // Attempt while it is being walked.
  std::vector<std::shared_ptr<Pending>> due;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if ((*it)->due <= now) {
      due.push_back(*it);
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& pending : due) Attempt(pending);
}
