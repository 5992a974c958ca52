#pragma once
// The back-end service the app runs in its own process by default: the service on the SQLite
// file "backend.sqlite3" in the persistent data folder, on a free loopback port, serving the
// titles named by the back-end settings with the shipped prize catalogue ("Settings/PrizeDefinitions"
// as their title data "PrizeDefinitions") and the stand-in operator's site; in a debug build it
// lets "SkipDays" move the player's clock and the operator give the fake login's sessions. The
// back-end connection is pointed at `Url()`.
//
//   auto service = EmbeddedService::Start(BackendSettings::Load(), engine::PersistentDataPath());
//   if (service) connection->SetServiceUrl(service->Url());
//
// Only the app starts it (the client library reaches any service over HTTP alone). A service
// that cannot start (the file cannot be opened, no port) is logged and the app plays offline.

#include <memory>
#include <string>

#include "backend/backend_settings.h"

namespace server {
class EmbeddedServer;
class Store;
}

class EmbeddedService {
 public:
  static constexpr const char* kDatabaseFileName = "backend.sqlite3";
  static constexpr const char* kPrizeDefinitionsResource = "Settings/PrizeDefinitions";

  // Null (with the reason logged and in `error`) when it cannot start. `port` 0: any free one.
  static std::unique_ptr<EmbeddedService> Start(const BackendSettings& settings,
                                                const std::string& dataFolder,
                                                std::string* error = nullptr, int port = 0);
  ~EmbeddedService();
  EmbeddedService(const EmbeddedService&) = delete;
  EmbeddedService& operator=(const EmbeddedService&) = delete;

  // "http://127.0.0.1:PORT".
  const std::string& Url() const { return url_; }
  // The service's storage (tests read the recovery mails of its outbox there).
  server::Store& Data();
  // Stops serving; running requests end first. Also done by the destructor.
  void Stop();

 private:
  EmbeddedService() = default;
  std::unique_ptr<server::EmbeddedServer> server_;
  std::string url_;
};
