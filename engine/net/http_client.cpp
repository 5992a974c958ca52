/*
 * Runs HTTP requests on worker threads and hands their answers back to the main thread. Send
 * records a request and starts its thread, Perform does the blocking exchange there, and a closure
 * posted through MainThreadQueue brings the result to Finish, which joins the thread and calls
 * back. CheckTimeouts runs at frame start and may answer first; the request then waits in
 * finishing_ until its worker's own post arrives. The two request lists are touched on the main
 * thread, while the client pointer and the stopped flag cross threads under the request's mutex.
 */
#include "engine/net/http_client.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/ascii.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/world.h"

namespace engine::net {

namespace {

using Clock = std::chrono::steady_clock;

// Host names, IPv4 texts and bracketed IPv6 texts; no user info, spaces or control characters.
bool ValidHost(std::string_view host) {
  if (host.empty()) return false;
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    // Checks the characters between the brackets, not the address they form: "[::1]" passes,
    // "[fe80::1%eth0]" fails on the '%'.
    for (char c : host.substr(1, host.size() - 2))
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return false;
    return true;
  }
  for (char c : host)
    if (!(IsAsciiAlnum(c) || c == '-' || c == '.')) return false;
  return true;
}

bool ValidPort(std::string_view port) {
  // Five digits keep value at 99999 or less, so the int cannot overflow before the range test.
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

void SetTimeouts(httplib::Client& client, float seconds) {
  // Zero or negative seconds become one millisecond; 2.5 splits into 2 s and 500000 us. These
  // limits apply to single connects, reads and writes, so a slow trickle can outlast them, which
  // is why CheckTimeouts watches the whole request.
  const double s = seconds > 0 ? seconds : 0.001;
  const auto whole = static_cast<time_t>(std::floor(s));
  const auto micro = static_cast<time_t>((s - static_cast<double>(whole)) * 1e6);
  client.set_connection_timeout(whole, micro);
  client.set_read_timeout(whole, micro);
  client.set_write_timeout(whole, micro);
}

HttpResponse Failure(HttpResponse::Outcome outcome, std::string error) {
  HttpResponse r;
  r.outcome = outcome;
  r.error = std::move(error);
  return r;
}

}  // namespace

std::optional<HttpAddress> ParseHttpAddress(std::string_view url) {
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  const std::string scheme = AsciiLower(url.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(schemeEnd + 3);
  const size_t pathStart = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, pathStart);
  std::string_view path = pathStart == std::string_view::npos ? "" : rest.substr(pathStart);
  if (const size_t hash = path.find('#'); hash != std::string_view::npos)
    path = path.substr(0, hash);
  // A blank or line break here would break up the request line that the path is written into.
  for (char c : path)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;

  std::string_view host = authority;
  std::string_view port;
  const size_t bracket = authority.rfind(']');
  const size_t colon = authority.rfind(':');
  // A colon separates a port only when it follows the closing bracket: "[::1]" has no port,
  // "[::1]:8080" has 8080.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!ValidPort(port)) return std::nullopt;
  }
  if (!ValidHost(host)) return std::nullopt;

  HttpAddress address;
  address.schemeHostPort = scheme + "://" + std::string(host);
  if (!port.empty()) address.schemeHostPort += ":" + std::string(port);
  address.pathAndQuery = path.empty() ? "/" : std::string(path);
  if (address.pathAndQuery.front() == '?') address.pathAndQuery.insert(0, "/");
  return address;
}

// The worker holds a plain pointer to this, so a shared_ptr must keep it alive in requests_,
// finishing_ or a local until Join has returned.
struct HttpClient::Request {
  uint64_t id = 0;
  HttpRequest request;
  Callback done;
  Clock::time_point deadline;
  std::thread thread;
  std::mutex mutex;  // guards client and stopped
  httplib::Client* client = nullptr;
  bool stopped = false;

  // The flag is set even when no client exists yet, so a worker that starts late still gives up.
  // Calling stop() under the mutex keeps the client alive meanwhile, because Perform must take the
  // same mutex to clear the pointer before its local client goes away.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    if (client) client->stop();
  }
  // Requests that Send refuses have no thread, hence the joinable test.
  void Join() {
    if (thread.joinable()) thread.join();
  }
};

namespace {

// The worker: runs the whole request on its own thread.
HttpResponse Perform(const HttpRequest& request, const HttpAddress& address,
                     Clock::time_point deadline, std::mutex& mutex, httplib::Client*& slot,
                     const bool& stopped) {
  httplib::Client client(address.schemeHostPort);
  if (!client.is_valid()) return Failure(HttpResponse::Outcome::Failed, "unsupported address");
  {
    // Testing stopped and publishing the client under one lock leaves no gap in which a Stop could
    // miss both.
    std::lock_guard<std::mutex> lock(mutex);
    if (stopped) return Failure(HttpResponse::Outcome::TimedOut, "stopped");
    slot = &client;
  }
  SetTimeouts(client, request.timeoutSeconds);
  client.set_follow_location(true);
  client.enable_server_certificate_verification(true);

  httplib::Request req;
  req.method = request.method;
  req.path = address.pathAndQuery;
  for (const auto& [name, value] : request.headers) req.headers.emplace(name, value);
  if (request.method == "POST") {
    req.body = request.body;
    // The caller's headers are already in, so a Content-Type given there wins over contentType.
    if (!req.has_header("Content-Type")) req.set_header("Content-Type", request.contentType);
  }
  std::string body;
  bool tooLong = false;
  req.content_receiver = [&](const char* data, size_t length, uint64_t, uint64_t) {
    // Tested before appending, so body never grows past the limit; an answer of exactly
    // maxBodyBytes passes. Returning false aborts the transfer.
    if (body.size() + length > request.maxBodyBytes) {
      tooLong = true;
      return false;
    }
    body.append(data, length);
    return true;
  };
  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  const bool sent = client.send(req, res, error);
  {
    std::lock_guard<std::mutex> lock(mutex);
    slot = nullptr;
  }
  // Comes before the test of sent, since the aborted transfer also makes send fail and would hide
  // the real cause.
  if (tooLong)
    return Failure(HttpResponse::Outcome::Failed,
                   "answer longer than " + std::to_string(request.maxBodyBytes) + " bytes");
  if (!sent) {
    // A client stopped by CheckTimeouts reports some other error, so a passed deadline also counts
    // as a time-out.
    const bool timeout = error == httplib::Error::ConnectionTimeout || Clock::now() >= deadline;
    return Failure(timeout ? HttpResponse::Outcome::TimedOut : HttpResponse::Outcome::Failed,
                   httplib::to_string(error));
  }
  HttpResponse r;
  r.outcome = HttpResponse::Outcome::Completed;
  r.status = res.status;
  r.body = std::move(body);
  return r;
}

}  // namespace

HttpClient::HttpClient(World& world) : world_(world) {
  MainThreadQueue::Of(world_);  // made first, so it outlives this client
  frameToken_ = world_.frameStart.Add([this] { CheckTimeouts(); }, this);
}

HttpClient::~HttpClient() {
  world_.frameStart.Remove(frameToken_);
  // Stopping the whole set before the first join lets the threads wind down together, instead of
  // one wait after another.
  for (auto& [id, r] : requests_) r->Stop();
  for (auto& r : finishing_) r->Stop();
  for (auto& [id, r] : requests_) r->Join();
  for (auto& r : finishing_) r->Join();
}

HttpClient& HttpClient::Of(World& world) {
  return world.Service<HttpClient>();
}

void HttpClient::Send(HttpRequest request, Callback done) {
  auto r = std::make_shared<Request>();
  r->id = ++nextId_;
  r->deadline =
      Clock::now() +
      std::chrono::microseconds(static_cast<int64_t>(std::max(request.timeoutSeconds, 0.0f) * 1e6));
  r->done = std::move(done);
  r->request = std::move(request);
  requests_[r->id] = r;

  const uint64_t id = r->id;
  // Fetched here on the main thread and copied into the worker, which then needs no access to the
  // world.
  MainThreadQueue::Poster poster = MainThreadQueue::Of(world_).GetPoster();
  std::optional<HttpAddress> address = ParseHttpAddress(r->request.url);
  const bool supported = r->request.method == "GET" || r->request.method == "POST";
  if (!address || !supported) {
    HttpResponse failure = Failure(HttpResponse::Outcome::Failed,
                                   !supported ? "unsupported method " + r->request.method
                                              : "not an address the client can ask");
    // A refusal also goes through the queue, so the callback never runs inside Send; until then
    // the request counts as in flight.
    poster.Post([this, id, failure] { Finish(id, failure); });
    return;
  }
  Request* raw = r.get();
  // Capturing this is sound because the destructor joins the thread before the members go.
  r->thread = std::thread([this, raw, id, poster, address = *address] {
    HttpResponse response =
        Perform(raw->request, address, raw->deadline, raw->mutex, raw->client, raw->stopped);
    poster.Post([this, id, response = std::move(response)] { Finish(id, response); });
  });
}

void HttpClient::Finish(uint64_t id, HttpResponse response) {
  auto it = requests_.find(id);
  if (it == requests_.end()) {
    // Timed out earlier: its thread has ended now.
    for (auto f = finishing_.begin(); f != finishing_.end(); ++f) {
      // No callback in this branch: CheckTimeouts has already given the time-out answer.
      if ((*f)->id != id) continue;
      (*f)->Join();
      finishing_.erase(f);
      break;
    }
    return;
  }
  std::shared_ptr<Request> r = it->second;
  // Removed before the callback runs, so a callback that calls Send or InFlight sees this request
  // as done; the local shared_ptr keeps it alive.
  requests_.erase(it);
  r->Join();
  if (r->done) r->done(response);
}

void HttpClient::CheckTimeouts() {
  const Clock::time_point now = Clock::now();
  std::vector<std::shared_ptr<Request>> late;
  for (auto it = requests_.begin(); it != requests_.end();) {
    // A refused request has no thread and is left for its posted Finish; otherwise a zero time-out
    // could replace its real error.
    if (now >= it->second->deadline && it->second->thread.joinable()) {
      late.push_back(it->second);
      it = requests_.erase(it);
    } else {
      ++it;
    }
  }
  // Late requests are all parked before the first callback, since a callback may call Send and
  // change requests_.
  for (auto& r : late) {
    r->Stop();
    finishing_.push_back(r);
  }
  for (auto& r : late) {
    if (!r->done) continue;
    // '.' decimals whatever the process locale.
    char seconds[32];
    const auto written = std::to_chars(seconds, seconds + sizeof seconds, r->request.timeoutSeconds);
    r->done(Failure(HttpResponse::Outcome::TimedOut,
                    "no answer within " + std::string(seconds, written.ptr) + " s"));
  }
}

}  // namespace engine::net
