/*
 * Assembles the service from the bottom up and takes it down again: database, store, service, HTTP
 * server, then a thread that purges expired rows. Each layer refers to the one before it, so the
 * order of Start is fixed, and a failure on the way returns null while the parts already built are
 * released. Two flags under one mutex steer the end: `stopping` ends the purge thread, `stopped`
 * releases Wait.
 */
#include "server/embedded_server.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "server/game_logs.h"
#include "server/http_server.h"
#include "server/storage/migrations.h"

namespace server {
namespace {

constexpr int64_t kPurgeEveryMs = 10 * 60 * 1000;

}  // namespace

// Members are destroyed from the last to the first, so the HTTP server goes before the service,
// store and database it calls into. The purge thread must be joined before that, as it uses the
// mutex and the store.
struct EmbeddedServer::Impl {
  ServerSettings settings;
  std::unique_ptr<Database> db;
  std::unique_ptr<Store> store;
  std::unique_ptr<Service> service;
  std::unique_ptr<HttpServer> http;
  std::thread purger;
  int schemaVersion = 0;

  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  bool stopped = false;

  void Purge() {
    const LimitSettings& limits = settings.limits;
    int64_t window = std::max({limits.failureWindowMs, limits.recoveryWindowMs, limits.accountWindowMs});
    std::unique_lock lock(mutex);
    while (!stopping) {
      // The purge runs unlocked, so that Stop need not wait for the database to set its flag.
      lock.unlock();
      try {
        store->PurgeExpired(service->Now(), window);
      } catch (const SqlError& e) {
        std::fprintf(stderr, "trainer-server: purge failed: %s\n", e.what());
      }
      lock.lock();
      // A stop requested during the purge is seen by the condition at once, not ten minutes later.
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
    // Read here because the clock is moved into the service below.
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

  Service* service = impl->service.get();
  impl->http = HttpServer::Start(
      settings, [service](const ApiRequest& request) { return service->Handle(request); }, &message,
      [service](const std::string& method, const std::string& path) {
        return service->BodyLimit(method, path);
      },
      impl->db->Engine() == StorageEngine::Sqlite,
      [service](const ApiRequest& request) { return service->TurnKey(request); });
  if (!impl->http) return nullptr;
  Impl* raw = impl.get();
  // Started last, so no early return has a thread to join. The Impl keeps its address when its
  // owner is moved, so `raw` stays valid.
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
  // The mutex is free by now: the purge thread needs it to see the flag, and joining while holding
  // it would never end.
  impl_->changed.notify_all();
  impl_->http->Stop();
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

int EmbeddedServer::Port() const { return impl_->http->Port(); }
int EmbeddedServer::ConnectionCap() const { return impl_->http->ConnectionCap(); }

std::string EmbeddedServer::BaseUrl() const {
  std::string host = impl_->settings.host;
  // An IPv6 address needs brackets before a port: "::1" becomes "[::1]:8080".
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return std::string(impl_->http->Tls() ? "https://" : "http://") + host + ":" +
         std::to_string(impl_->http->Port());
}

int EmbeddedServer::SchemaVersion() const { return impl_->schemaVersion; }
Store& EmbeddedServer::Data() { return *impl_->store; }
Service& EmbeddedServer::Api() { return *impl_->service; }

}  // namespace server
