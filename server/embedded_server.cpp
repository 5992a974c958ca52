#include "server/embedded_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "server/game_logs.h"
#include "server/storage/migrations.h"

namespace server {
namespace {

// Errors that the HTTP layer answers before a handler runs (body over the global limit,
// unreadable request): the same envelope as every other error.
ApiErrorCode CodeForStatus(int status) {
  switch (status) {
    case 413: return ApiErrorCode::BodyTooLarge;
    case 404: return ApiErrorCode::EndpointNotFound;
    case 405: return ApiErrorCode::MethodNotAllowed;
    case 400: return ApiErrorCode::InvalidJson;
    case 415: return ApiErrorCode::UnsupportedMediaType;
    default: return ApiErrorCode::InternalError;
  }
}

std::string MessageForStatus(int status) {
  if (status == 413) return "The request body is too large.";
  if (status == 400) return "The request could not be read.";
  return "The request could not be served.";
}

constexpr int64_t kPurgeEveryMs = 10 * 60 * 1000;
constexpr int kListenBacklog = 1024;

}  // namespace

struct EmbeddedServer::Impl {
  ServerSettings settings;
  std::unique_ptr<Database> db;
  std::unique_ptr<Store> store;
  std::unique_ptr<Service> service;
  std::unique_ptr<httplib::Server> http;
  std::thread listener;
  std::thread purger;
  int port = 0;
  int listenSocket = -1;
  int schemaVersion = 0;
  bool tls = false;

  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  bool stopped = false;

  void Serve(const httplib::Request& req, httplib::Response& res) {
    ApiRequest request;
    request.method = req.method;
    request.path = req.path;
    if (size_t question = req.target.find('?'); question != std::string::npos)
      request.query = req.target.substr(question + 1);
    request.contentType = req.get_header_value("Content-Type");
    request.authorization = req.get_header_value("Authorization");
    request.cookie = req.get_header_value("Cookie");
    request.forwardedFor = req.get_header_value("X-Forwarded-For");
    request.remoteAddress = req.remote_addr;
    request.body = req.body;
    ApiResponse answer = service->Handle(request);
    res.status = answer.status;
    res.set_header("Cache-Control", "no-store");
    for (const auto& [name, value] : answer.headers) res.headers.emplace(name, value);
    res.set_content(answer.body, answer.contentType);
  }

  void Purge() {
    const LimitSettings& limits = settings.limits;
    int64_t window = std::max(limits.failureWindowMs, limits.recoveryWindowMs);
    std::unique_lock lock(mutex);
    while (!stopping) {
      lock.unlock();
      try {
        store->PurgeExpired(service->Now(), window);
      } catch (const SqlError& e) {
        std::fprintf(stderr, "trainer-server: purge failed: %s\n", e.what());
      }
      lock.lock();
      changed.wait_for(lock, std::chrono::milliseconds(kPurgeEveryMs), [&] { return stopping; });
    }
  }
};

EmbeddedServer::EmbeddedServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<EmbeddedServer> EmbeddedServer::Start(const ServerSettings& settings,
                                                      std::string* error, Clock clock) {
  std::string ignored;
  std::string& message = error ? *error : ignored;
  if (!InitSecurity()) {
    message = "libsodium cannot start";
    return nullptr;
  }
  if (settings.titles.empty()) {
    message = "no title is configured";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = settings;
  DatabaseOptions options;
  options.poolSize = settings.databasePool;
  impl->db = Database::Open(settings.database, options, &message);
  if (!impl->db) return nullptr;
  try {
    impl->schemaVersion = ApplyMigrations(*impl->db, games::StoredFigures);
    impl->store = std::make_unique<Store>(*impl->db);
    int64_t now = clock();
    for (const TitleSettings& title : settings.titles) {
      impl->store->EnsureTitle(title.id, now);
      for (const auto& [key, value] : title.titleData)
        impl->store->SetTitleData(title.id, key, value, now);
    }
  } catch (const SqlError& e) {
    message = std::string("database set-up failed: ") + e.what();
    return nullptr;
  }
  impl->service = std::make_unique<Service>(*impl->store, settings, std::move(clock));

  if (!settings.tlsCertificate.empty() || !settings.tlsPrivateKey.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(settings.tlsCertificate.c_str(),
                                                    settings.tlsPrivateKey.c_str());
    if (!tls->is_valid()) {
      message = "the TLS certificate or private key cannot be read";
      return nullptr;
    }
    impl->http = std::move(tls);
    impl->tls = true;
  } else {
    impl->http = std::make_unique<httplib::Server>();
  }
  httplib::Server& http = *impl->http;
  size_t threads = static_cast<size_t>(std::max(1, settings.threads));
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_payload_max_length(settings.limits.maxBodyBytes);
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);
  http.set_keep_alive_timeout(5);
  // Headers and body go out in separate writes: without this each answer waits for the
  // client's delayed acknowledgement.
  http.set_tcp_nodelay(true);
  Impl* raw = impl.get();
  auto serve = [raw](const httplib::Request& req, httplib::Response& res) { raw->Serve(req, res); };
  // Every method reaches the service, which answers unknown paths and methods itself.
  http.Get(R"(.*)", serve);
  http.Post(R"(.*)", serve);
  http.Put(R"(.*)", serve);
  http.Patch(R"(.*)", serve);
  http.Delete(R"(.*)", serve);
  http.Options(R"(.*)", serve);
  http.set_error_handler(httplib::Server::HandlerWithResponse(
      [](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        ApiError error{CodeForStatus(res.status), MessageForStatus(res.status), {}};
        res.set_content(ErrorBody(error), "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(ErrorBody({ApiErrorCode::InternalError, "The service failed to answer this request.", {}}),
                    "application/json");
  });

  // The library listens with a backlog of 5: a burst of clients connecting at once would
  // overflow it, so the socket's backlog is raised once it listens.
  http.set_socket_options([raw](socket_t sock) {
    httplib::default_socket_options(sock);
    raw->listenSocket = sock;
  });
  if (settings.port == 0) {
    impl->port = http.bind_to_any_port(settings.host);
  } else {
    impl->port = http.bind_to_port(settings.host, settings.port) ? settings.port : -1;
  }
  if (impl->port <= 0) {
    message = "cannot listen on " + settings.host + ":" + std::to_string(settings.port);
    return nullptr;
  }
  if (impl->listenSocket >= 0) ::listen(impl->listenSocket, kListenBacklog);
  impl->listener = std::thread([raw] { raw->http->listen_after_bind(); });
  // stop() before the loop runs would be lost: wait until it accepts.
  while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl->purger = std::thread([raw] { raw->Purge(); });
  return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(impl)));
}

EmbeddedServer::~EmbeddedServer() { Stop(); }

void EmbeddedServer::Stop() {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->stopped) return;
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->http->stop();
  if (impl_->listener.joinable()) impl_->listener.join();
  if (impl_->purger.joinable()) impl_->purger.join();
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopped = true;
  }
  impl_->changed.notify_all();
}

void EmbeddedServer::Wait() {
  std::unique_lock lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->stopped; });
}

int EmbeddedServer::Port() const { return impl_->port; }

std::string EmbeddedServer::BaseUrl() const {
  std::string host = impl_->settings.host;
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(impl_->tls ? "https://" : "http://") + host + ":" + std::to_string(impl_->port);
}

int EmbeddedServer::SchemaVersion() const { return impl_->schemaVersion; }
Store& EmbeddedServer::Data() { return *impl_->store; }
Service& EmbeddedServer::Api() { return *impl_->service; }

}  // namespace server
